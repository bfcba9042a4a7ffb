/*
 * Builds the window declaration and the control-table rows that both scan windows share. Each
 * window binds its own handlers to the rows returned here and hands the table to BuildControls.
 */
#include "scans/ScanControls.h"

#include "common/Pictures.h"

void DeclareScanWindow(fw::Window& w, const std::string& title) {
  DeclareWindow(w, {.title = title, .width = 640, .height = 575, .minWidth = 640, .minHeight = 400, .resizeable = true});
}

ControlRow ScanLettering() { return Canvas("Canvas2", {166, 84, 308, 16}, 4, &SchriftZRV); }

ControlRow HitList(const char* headings, int columns, const char* widths) {
  // Locked to every side, the list is what grows with the window, while the controls below it stay
  // held to the bottom.
  return List("List", {20, 119, 600, 355}, 0, headings).Locked(kLockAll).Columns(columns, widths);
}

ControlRow FootLabel(const char* name, int top, int tabIndex, const char* text) {
  return Label(name, {20, top, 600, 20}, tabIndex, text)
      .Looks({.size = 14, .align = fw::TextAlignment::kCentre})
      .Locked(kLockLeft | kLockRight | kLockBottom);
}

ControlRow FinderButton() {
  return Button("RevealButton", {488, 486, 132, 20}, 2, "Im Finder zeigen").Locked(kLockRight | kLockBottom).Disabled();
}

ControlRow ScanTimer() { return Timer("Timer1", 10); }

ControlRow ScanBar(int tabIndex) { return Bar("bar", {20, 486, 200, 20}, tabIndex).Locked(kLockLeft | kLockBottom); }

ControlRow ScanBanner() { return Banner("Canvas1", 3).Picture(&Banner_Logo); }

ControlRow ScanHelp(const char* name) {
  return HelpIcon(name, 518, 547, 0).Locked(kLockRight | kLockBottom).InParent("StaticText2");
}
