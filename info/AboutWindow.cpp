/*
 * Declares the About window and its single text area, which is locked to all four edges. When the
 * area opens, it is filled with the imprint as RTF data.
 */
#include "info/AboutWindow.h"

#include "common/ControlTable.h"
#include "info/Impressum.h"

void AboutWindow::Layout() {
  DeclareWindow(*this, {.title = "Über Wendrik",
                        .width = 500,
                        .height = 470,
                        .minWidth = 500,
                        .minHeight = 400,
                        .maxWidth = 500,
                        .maxHeight = 600,
                        .hasBackColor = true,
                        .liveResize = false});
}

void AboutWindow::CreateControls() { CreateControls0(); }

void AboutWindow::CreateControls0() {
  static const ControlRow kControls[] = {
      TextArea("TextArea1", {20, 14, 460, 436}, 0).Locked(kLockAll).OnOpen(&AboutWindow::TextArea1_Open),
  };
  BuildControls(*this, kControls);
}

fw::Ref<fw::TextArea> AboutWindow::TextArea1() const { return ControlAs<fw::TextArea>("TextArea1"); }

// The text is set when the area opens, so every newly built About window reads the imprint afresh.
void AboutWindow::TextArea1_Open(fw::TextArea& sender) { sender.StyledText()->RTFData = Impressum(); }
