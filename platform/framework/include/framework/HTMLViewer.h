// A web view. The web engine behind it is loaded when the first HTMLViewer is made: a program that
// never shows a web page never loads it.
//
// Events, in the order a load raises them: CancelLoad (before every navigation; True cancels it),
// DocumentBegin, DocumentProgressChanged (0..100), TitleChanged, then at the end Error (a failed
// load: the engine's error number, negative for network and certificate errors, and its message),
// SecurityChanged (whether the page now shown was served securely, when that changes) and
// DocumentComplete (also after a failed load). StatusChanged follows the hovered link, and the
// empty text when it goes. NewWindow asks for the web view that receives a page opened in a new
// window; nil refuses it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "framework/Controls.h"
#include "framework/Event.h"
#include "framework/Object.h"

namespace fw {

namespace detail::web {
enum class EditAction;
}

class HTMLViewer : public Control {
 public:
  HTMLViewer();
  ~HTMLViewer() override;

  // Starts loading the page at this address.
  void LoadURL(const std::string& url);

  // The page's Edit actions: each answers whether the page took it.
  bool Clear();
  bool Copy();
  bool Cut();
  bool Paste();
  bool SelectAll();

  Event<void(HTMLViewer&, const std::string& url)> DocumentBegin;
  Event<void(HTMLViewer&, const std::string& url, int32_t percent)> DocumentProgressChanged;
  Event<void(HTMLViewer&, const std::string& url)> DocumentComplete;
  Event<void(HTMLViewer&, const std::string& text)> StatusChanged;
  Event<void(HTMLViewer&, const std::string& title)> TitleChanged;
  Event<void(HTMLViewer&, int32_t number, const std::string& message)> Error;
  Event<void(HTMLViewer&, bool secure)> SecurityChanged;
  Event<Ref<HTMLViewer>(HTMLViewer&)> NewWindow;
  Event<bool(HTMLViewer&, const std::string& url)> CancelLoad;

  struct Engine;  // the view in the web engine, and its way back to this control

 protected:
  void WindowClosed() override;

 private:
  explicit HTMLViewer(std::unique_ptr<Engine> engine);
  bool Edit(detail::web::EditAction action);
  std::unique_ptr<Engine> engine_;
};

}  // namespace fw
