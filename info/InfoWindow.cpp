#include "info/InfoWindow.h"

#include <cstddef>
#include <cstdint>

#include "common/ControlProperties.h"
#include "common/HelpCanvas.h"
#include "common/KorvidCanvas.h"
#include "info/Explanations.h"

namespace {

// Where every topic is shown: heading and text under the banner, beside the question mark.
constexpr int kHeadingLeft = 45;
constexpr int kTextLeft = 20;

constexpr uint32_t kTextGrey = 0x4C4C4C;

using OpenHandler = void (InfoWindow::*)(fw::Label&);

// One row of the window's control table, in creation order.
struct ControlSpec {
  enum Kind { kBanner, kQuestionMark, kHeading, kText };
  const char* name;
  Kind kind;
  int left, top, width, height;
  const char* text = "";
  OpenHandler open = nullptr;
};

ControlSpec Heading(const char* name, int l, int t, const char* text, OpenHandler open = nullptr) {
  return {name, ControlSpec::kHeading, l, t, 200, 20, text, open};
}
ControlSpec Text(const char* name, int l, int t, int h, const char* text, OpenHandler open = nullptr) {
  return {name, ControlSpec::kText, l, t, 600, h, text, open};
}

// The banner, the question mark, then the eleven topics' labels. The left column stands at the
// place where it is shown (CPU, Modell) or further down; the right column stands outside the
// window until its labels open.
const ControlSpec kControls[] = {
    {"Canvas1", ControlSpec::kBanner, 0, 0, 640, 58},
    {"Canvas2", ControlSpec::kQuestionMark, 20, 100, 13, 13},
    Heading("uCPU", 45, 96, "CPU"),
    Text("iCPU", 20, 128, 172, explanations::kCPU),
    Heading("uRAM", 45, 300, "RAM (Arbeitsspeicher)"),
    Text("iRAM", 20, 332, 140, explanations::kRAM),
    Heading("uHD", 45, 484, "Festplatte"),
    Text("iHD", 20, 516, 153, explanations::kHD),
    Heading("uVRAM", 45, 681, "Video-RAM"),
    Text("iVRAM", 20, 713, 124, explanations::kVRAM),
    Text("iOpenCL", 20, 881, 112, explanations::kOpenCL),
    Heading("uOpenCL", 45, 849, "OpenCL GPU"),
    Text("i64", 652, 332, 121, explanations::k64, &InfoWindow::i64_Open),
    Heading("u64", 677, 300, "64-Bit-Modus", &InfoWindow::u64_Open),
    Heading("uRosetta", 677, 484, "PPC-Programme suchen", &InfoWindow::uRosetta_Open),
    Text("iRosetta", 652, 516, 113, explanations::kRosetta, &InfoWindow::iRosetta_Open),
    Text("iAppStore", 652, 713, 113, explanations::kAppStore, &InfoWindow::iAppStore_Open),
    Heading("uAppStore", 677, 681, "App Store", &InfoWindow::uAppStore_Open),
    Heading("uOS", 685, 865, "OS X Version", &InfoWindow::uOS_Open),
    Text("iOS", 660, 897, 113, explanations::kOS, &InfoWindow::iOS_Open),
    Text("iModell", 652, 128, 121, explanations::kModell, &InfoWindow::iModell_Open),
    Heading("uModell", 677, 96, "Mac Modell", &InfoWindow::uModell_Open),
    Text("iKEXT", 660, 1037, 121, explanations::kKEXT, &InfoWindow::iKEXT_Open),
    Heading("uKEXT", 685, 1005, "Extensions suchen", &InfoWindow::uKEXT_Open),
};
static_assert(std::size(kControls) == 24);

void ApplyLabel(fw::Label& c, const ControlSpec& row, int tabIndex) {
  DeclarePlace(c, row.left, row.top, row.width, row.height, tabIndex);
  const bool heading = row.kind == ControlSpec::kHeading;
  c.Visible = false;
  c.Text = row.text;
  c.TextFont = "Lucida Grande Bold";
  c.TextColor = fw::Color::FromHex(kTextGrey);
  c.TextAlign = 0;
  c.Bold = heading;
  c.Italic = false;
  c.Underline = false;
  c.Multiline = !heading;
  c.Selectable = false;
  c.Transparent = false;
  c.AutoDeactivate = false;
  c.DataSource = "";
  c.DataField = "";
}

// Creates one control: make it, add it under its name, set what is set in code (the question
// mark's picture, a label's text size and unit), then its declared properties; a right-hand
// label's Open handler is bound at once.
void CreateControl(InfoWindow& window, const ControlSpec& row, int tabIndex) {
  switch (row.kind) {
    case ControlSpec::kBanner: {
      // The banner sets its own picture and edges when it opens.
      fw::Ref<KorvidCanvas> c = fw::New<KorvidCanvas>();
      window.AddControl(row.name, c);
      DeclarePlace(*c, row.left, row.top, row.width, row.height, tabIndex);
      c->Visible = true;
      DeclarePlainCanvas(*c);
      break;
    }
    case ControlSpec::kQuestionMark: {
      // The help icon's picture and properties; no event of it is handled here.
      HelpCanvasPlacement placement;
      placement.name = row.name;
      placement.left = row.left;
      placement.top = row.top;
      placement.tabIndex = tabIndex;
      AddHelpCanvas(window, placement);
      break;
    }
    case ControlSpec::kHeading:
    case ControlSpec::kText: {
      fw::Ref<fw::Label> c = fw::New<fw::Label>();
      window.AddControl(row.name, c);
      c->TextSize = 13;
      c->TextUnit = 0;
      ApplyLabel(*c, row, tabIndex);
      if (row.open) c->Open.Bind(&window, row.open);
      break;
    }
  }
}

}  // namespace

void InfoWindow::Layout() {
  DeclareWindow(*this, {.title = "Mountain Lion Info", .width = 640, .height = 311, .visible = false, .liveResize = false});
}

void InfoWindow::CreateControls() { CreateControls0(); }

void InfoWindow::CreateControls0() {
  for (size_t i = 0; i < std::size(kControls); ++i) CreateControl(*this, kControls[i], static_cast<int>(i));
}

void InfoWindow::AddMenuHandlers() {
  AddMenuHandler("FileClose", [this] { return FileClose_Action(); });
}

bool InfoWindow::FileClose_Action() {
  Close();
  return true;
}

// ---- controls ------------------------------------------------------------------------------

fw::Ref<KorvidCanvas> InfoWindow::Canvas1() const { return ControlAs<KorvidCanvas>("Canvas1"); }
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
  const int count = ControlCount();
  for (int i = 0; i < count; ++i) {
    if (fw::Ref<fw::Label> label = fw::TryCast<fw::Label>(ControlAt(i))) label->Visible = false;
    fw::YieldToBackgroundTask();
  }
}

void InfoWindow::ShowTopic(const fw::Ref<fw::Label>& heading, const fw::Ref<fw::Label>& text, bool moveToTop) {
  HideAll();
  heading->Visible = true;
  text->Visible = true;
  if (moveToTop) {
    text->Top = iCPU()->Top.Get();
    heading->Top = uCPU()->Top.Get();
  }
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
void InfoWindow::ShowModell() { ShowTopic(uModell(), iModell(), false); }
void InfoWindow::ShowKEXT() { ShowTopic(uKEXT(), iKEXT(), true); }
