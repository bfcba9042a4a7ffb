#pragma once

#include <cstdint>
#include <string>

#include "framework/Framework.h"

// The publisher's forum page: "http://" + the publisher's host (KorvidPublisherHost in the bundle's
// Info.plist) + "/lib/service/wendrik.php".
std::string ForumPageAddress();

// The window in which the user reports a problem: a short explanation above the publisher's forum
// page, a status line and a progress bar below it. Each event of the web view is written to the
// system log; a page that asks for a new window gets a further forum window.
class ForumFenster : public fw::Window {
 public:
  // The class's implicit instance, built (and so shown) on first use.
  static fw::Ref<ForumFenster> Instance() { return fw::ImplicitInstance<ForumFenster>(); }

  // Controls, in creation order.
  fw::Ref<fw::Label> Status() const;
  fw::Ref<fw::HTMLViewer> web() const;
  fw::Ref<fw::ProgressBar> bar() const;
  fw::Ref<fw::Label> Label1() const;

  // Handlers of the web view's events.
  void web_DocumentProgressChanged(fw::HTMLViewer& obj, const std::string& URL, int32_t percentageComplete);
  void web_DocumentBegin(fw::HTMLViewer& obj, const std::string& URL);
  void web_DocumentComplete(fw::HTMLViewer& obj, const std::string& URL);
  void web_StatusChanged(fw::HTMLViewer& obj, const std::string& newStatus);
  void web_TitleChanged(fw::HTMLViewer& obj, const std::string& newTitle);
  void web_Error(fw::HTMLViewer& obj, int32_t errorNumber, const std::string& errorMessage);
  void web_SecurityChanged(fw::HTMLViewer& obj, bool isSecure);
  fw::Ref<fw::HTMLViewer> web_NewWindow(fw::HTMLViewer& obj);
  bool web_CancelLoad(fw::HTMLViewer& obj, const std::string& URL);

 protected:
  void Layout() override;
  void CreateControls() override;
  void CreateControls0();
};
