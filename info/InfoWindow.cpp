/*
 * Builds the explanation window from a table of 24 controls and shows one topic at a time.
 * BuildControls makes the banner, the question mark and all 22 topic labels from kControls. Every
 * Show method goes through ShowTopic, which hides all labels, makes its own pair visible, moves
 * the pair up where needed and shows the window. The right-hand labels are made at Left 652 to
 * 685, outside the 640-pixel window, and their Open handlers bring them to Left 20 or 45.
 */
#include "info/InfoWindow.h"

#include <cstddef>
#include <cstdint>

#include "common/ControlTable.h"
#include "common/KorvidCanvas.h"
#include "info/Explanations.h"

namespace {

// Where every topic is shown: heading and text under the banner, beside the question mark.
constexpr int kHeadingLeft = 45;
// Texts stand 25 pixels left of their headings. The left column is made at exactly these values,
// so only the right-hand labels need Open handlers to move them.
constexpr int kTextLeft = 20;

// Explanations in grey, 13 points; their headings bold.
constexpr TextLook kExplanation{.font = "Lucida Grande Bold", .size = 13, .color = 0x4C4C4C, .multiline = true};
// Same font, size and grey as kExplanation, but it sets Bold and does not set Multiline, because
// headings are one 20-pixel line.
constexpr TextLook kHeading{.font = "Lucida Grande Bold", .size = 13, .color = 0x4C4C4C, .bold = true};

// The banner, the question mark (its events are not handled here), then the eleven topics' labels,
// hidden until a topic is shown. The left column stands at the place where it is shown (CPU,
// Modell) or further down; the right column stands outside the window until its labels open.
const ControlRow kControls[] = {
    Banner("Canvas1", 0),
    HelpIcon("Canvas2", 20, 100, 1),
    Label("uCPU", {45, 96, 200, 20}, 2, "CPU").Looks(kHeading).Hidden(),
    Label("iCPU", {20, 128, 600, 172}, 3, explanations::kCPU).Hidden(),
    Label("uRAM", {45, 300, 200, 20}, 4, "RAM (Arbeitsspeicher)").Looks(kHeading).Hidden(),
    Label("iRAM", {20, 332, 600, 140}, 5, explanations::kRAM).Hidden(),
    Label("uHD", {45, 484, 200, 20}, 6, "Festplatte").Looks(kHeading).Hidden(),
    Label("iHD", {20, 516, 600, 153}, 7, explanations::kHD).Hidden(),
    Label("uVRAM", {45, 681, 200, 20}, 8, "Video-RAM").Looks(kHeading).Hidden(),
    Label("iVRAM", {20, 713, 600, 124}, 9, explanations::kVRAM).Hidden(),
    Label("iOpenCL", {20, 881, 600, 112}, 10, explanations::kOpenCL).Hidden(),
    Label("uOpenCL", {45, 849, 200, 20}, 11, "OpenCL GPU").Looks(kHeading).Hidden(),
    Label("i64", {652, 332, 600, 121}, 12, explanations::k64).Hidden().OnOpen(&InfoWindow::i64_Open),
    Label("u64", {677, 300, 200, 20}, 13, "64-Bit-Modus").Looks(kHeading).Hidden().OnOpen(&InfoWindow::u64_Open),
    Label("uRosetta", {677, 484, 200, 20}, 14, "PPC-Programme suchen").Looks(kHeading).Hidden().OnOpen(&InfoWindow::uRosetta_Open),
    Label("iRosetta", {652, 516, 600, 113}, 15, explanations::kRosetta).Hidden().OnOpen(&InfoWindow::iRosetta_Open),
    Label("iAppStore", {652, 713, 600, 113}, 16, explanations::kAppStore).Hidden().OnOpen(&InfoWindow::iAppStore_Open),
    Label("uAppStore", {677, 681, 200, 20}, 17, "App Store").Looks(kHeading).Hidden().OnOpen(&InfoWindow::uAppStore_Open),
    Label("uOS", {685, 865, 200, 20}, 18, "OS X Version").Looks(kHeading).Hidden().OnOpen(&InfoWindow::uOS_Open),
    Label("iOS", {660, 897, 600, 113}, 19, explanations::kOS).Hidden().OnOpen(&InfoWindow::iOS_Open),
    Label("iModell", {652, 128, 600, 121}, 20, explanations::kModell).Hidden().OnOpen(&InfoWindow::iModell_Open),
    Label("uModell", {677, 96, 200, 20}, 21, "Mac Modell").Looks(kHeading).Hidden().OnOpen(&InfoWindow::uModell_Open),
    Label("iKEXT", {660, 1037, 600, 121}, 22, explanations::kKEXT).Hidden().OnOpen(&InfoWindow::iKEXT_Open),
    Label("uKEXT", {685, 1005, 200, 20}, 23, "Extensions suchen").Looks(kHeading).Hidden().OnOpen(&InfoWindow::uKEXT_Open),
};
// The count is the banner and the question mark plus eleven topics of two labels each (2 + 11 × 2
// = 24). A new topic needs two rows here and a higher count.
static_assert(std::size(kControls) == 24);

}  // namespace

void InfoWindow::Layout() {
  // The height of 311 holds the single topic place: the CPU text at Top 128, 172 high, ends at
  // 300. The window starts hidden, so the first ShowTopic is what puts it on screen.
  DeclareWindow(*this, {.title = "Mountain Lion Info", .width = 640, .height = 311, .visible = false, .liveResize = false});
}

void InfoWindow::CreateControls() { CreateControls0(); }

// Rows without their own Looks, which are the explanation texts, take kExplanation. Headings
// override it with kHeading.
void InfoWindow::CreateControls0() { BuildControls(*this, kControls, kExplanation); }

void InfoWindow::AddMenuHandlers() {
  // Because the window handles "FileClose" itself, DoMenuCommand stops here instead of falling
  // back to closing the front window.
  AddMenuHandler("FileClose", [this] { return FileClose_Action(); });
}

bool InfoWindow::FileClose_Action() {
  // Returning true tells the menu routing that the command was taken.
  Close();
  return true;
}

// ---- controls ------------------------------------------------------------------------------

fw::Ref<KorvidCanvas> InfoWindow::Canvas1() const { return ControlAs<KorvidCanvas>("Canvas1"); }
// Each accessor looks its control up by the name string in kControls on every call. Renaming a row
// means changing the string here as well.
fw::Ref<fw::Canvas> InfoWindow::Canvas2() const { return ControlAs<fw::Canvas>("Canvas2"); }
fw::Ref<fw::Label> InfoWindow::uCPU() const { return ControlAs<fw::Label>("uCPU"); }
fw::Ref<fw::Label> InfoWindow::iCPU() const { return ControlAs<fw::Label>("iCPU"); }
fw::Ref<fw::Label> InfoWindow::uRAM() const { return ControlAs<fw::Label>("uRAM"); }
fw::Ref<fw::Label> InfoWindow::iRAM() const { return ControlAs<fw::Label>("iRAM"); }
fw::Ref<fw::Label> InfoWindow::uHD() const { return ControlAs<fw::Label>("uHD"); }
fw::Ref<fw::Label> InfoWindow::iHD() const { return ControlAs<fw::Label>("iHD"); }
fw::Ref<fw::Label> InfoWindow::uVRAM() const { return ControlAs<fw::Label>("uVRAM"); }
fw::Ref<fw::Label> InfoWindow::iVRAM() const { return ControlAs<fw::Label>("iVRAM"); }
fw::Ref<fw::Label> InfoWindow::iOpenCL() const { return ControlAs<fw::Label>("iOpenCL"); }
fw::Ref<fw::Label> InfoWindow::uOpenCL() const { return ControlAs<fw::Label>("uOpenCL"); }
fw::Ref<fw::Label> InfoWindow::i64() const { return ControlAs<fw::Label>("i64"); }
fw::Ref<fw::Label> InfoWindow::u64() const { return ControlAs<fw::Label>("u64"); }
fw::Ref<fw::Label> InfoWindow::uRosetta() const { return ControlAs<fw::Label>("uRosetta"); }
fw::Ref<fw::Label> InfoWindow::iRosetta() const { return ControlAs<fw::Label>("iRosetta"); }
fw::Ref<fw::Label> InfoWindow::iAppStore() const { return ControlAs<fw::Label>("iAppStore"); }
fw::Ref<fw::Label> InfoWindow::uAppStore() const { return ControlAs<fw::Label>("uAppStore"); }
fw::Ref<fw::Label> InfoWindow::uOS() const { return ControlAs<fw::Label>("uOS"); }
fw::Ref<fw::Label> InfoWindow::iOS() const { return ControlAs<fw::Label>("iOS"); }
fw::Ref<fw::Label> InfoWindow::iModell() const { return ControlAs<fw::Label>("iModell"); }
fw::Ref<fw::Label> InfoWindow::uModell() const { return ControlAs<fw::Label>("uModell"); }
fw::Ref<fw::Label> InfoWindow::iKEXT() const { return ControlAs<fw::Label>("iKEXT"); }
fw::Ref<fw::Label> InfoWindow::uKEXT() const { return ControlAs<fw::Label>("uKEXT"); }

// ---- the right-hand labels open at the left edge -------------------------------------------

void InfoWindow::i64_Open(fw::Label& sender) { sender.Left = kTextLeft; }
// Open is raised once when the window opens, so the whole right column already stands at the left
// edge, still hidden, before any topic is shown. Only Left changes; Top stays as the table set it.
void InfoWindow::u64_Open(fw::Label& sender) { sender.Left = kHeadingLeft; }
void InfoWindow::uRosetta_Open(fw::Label& sender) { sender.Left = kHeadingLeft; }
void InfoWindow::iRosetta_Open(fw::Label& sender) { sender.Left = kTextLeft; }
void InfoWindow::iAppStore_Open(fw::Label& sender) { sender.Left = kTextLeft; }
void InfoWindow::uAppStore_Open(fw::Label& sender) { sender.Left = kHeadingLeft; }
void InfoWindow::uOS_Open(fw::Label& sender) { sender.Left = kHeadingLeft; }
void InfoWindow::iOS_Open(fw::Label& sender) { sender.Left = kTextLeft; }
void InfoWindow::iModell_Open(fw::Label& sender) { sender.Left = kTextLeft; }
void InfoWindow::uModell_Open(fw::Label& sender) { sender.Left = kHeadingLeft; }
void InfoWindow::iKEXT_Open(fw::Label& sender) { sender.Left = kTextLeft; }
void InfoWindow::uKEXT_Open(fw::Label& sender) { sender.Left = kHeadingLeft; }

// ---- topics --------------------------------------------------------------------------------

void InfoWindow::HideAll() {
  // The count includes the banner and the question mark. TryCast leaves them out, so they stay
  // visible.
  const int count = ControlCount();
  for (int i = 0; i < count; ++i) {
    if (fw::Ref<fw::Label> label = fw::TryCast<fw::Label>(ControlAt(i))) label->Visible = false;
    // Yields once for every control, whether or not it is a label, so 24 times per call.
    fw::YieldToBackgroundTask();
  }
}

void InfoWindow::ShowTopic(const fw::Ref<fw::Label>& heading, const fw::Ref<fw::Label>& text, bool moveToTop) {
  // Hiding everything first removes the previously shown pair, whichever topic it was.
  HideAll();
  heading->Visible = true;
  text->Visible = true;
  if (moveToTop) {
    // Text and heading take the CPU pair's Tops, 128 and 96. For example, RAM moves from 332 and
    // 300 to 128 and 96. The labels are never moved back, so a repeated call sets the same values
    // again.
    text->Top = iCPU()->Top.Get();
    heading->Top = uCPU()->Top.Get();
  }
  // A window that is already on screen is refreshed before Show brings it to the front; a hidden
  // one is only shown.
  if (Visible) {
    Refresh(true);
    Show();
  } else {
    Show();
  }
}

void InfoWindow::ShowCPU() { ShowTopic(uCPU(), iCPU(), false); }
void InfoWindow::ShowRAM() { ShowTopic(uRAM(), iRAM(), true); }
void InfoWindow::ShowHD() { ShowTopic(uHD(), iHD(), true); }
void InfoWindow::ShowOpenCL() { ShowTopic(uOpenCL(), iOpenCL(), true); }
void InfoWindow::Show64() { ShowTopic(u64(), i64(), true); }
void InfoWindow::ShowVRAM() { ShowTopic(uVRAM(), iVRAM(), true); }
void InfoWindow::ShowRosetta() { ShowTopic(uRosetta(), iRosetta(), true); }
void InfoWindow::ShowAppStore() { ShowTopic(uAppStore(), iAppStore(), true); }
void InfoWindow::ShowOS() { ShowTopic(uOS(), iOS(), true); }
// Modell's labels come from the right column: the table gave them Tops 96 and 128, and their Open
// handlers moved them to the left edge.
void InfoWindow::ShowModell() { ShowTopic(uModell(), iModell(), false); }
void InfoWindow::ShowKEXT() { ShowTopic(uKEXT(), iKEXT(), true); }
