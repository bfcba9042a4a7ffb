#pragma once

#include "framework/Framework.h"

// The About window: the publisher's imprint in a read-only styled text area, read from
// "Impressum.rtf" when the window is built.
class AboutWindow : public fw::Window {
 public:
  // The open About window, or a new one, built and shown.
  static fw::Ref<AboutWindow> Instance() { return fw::ImplicitInstance<AboutWindow>(); }

  fw::Ref<fw::TextArea> TextArea1() const;
  void TextArea1_Open(fw::TextArea& sender);

 protected:
  void Layout() override;
  void CreateControls() override;

 private:
  void CreateControls0();
};
