/*
 * Builds the main window from the kControls table and wires its buttons, help icons and Close item
 * to the windows and actions they open. Layout declares the window and stores the shared menu bar,
 * then CreateControls passes the table to BuildControls in two halves, so controls are made in
 * table order. Each control accessor looks its control up by the name in its row. The checks in
 * Checks.cpp later overwrite the "?" labels and red bars that the table sets here. Menu item
 * accessors read the menu bar that Layout stored, so Layout must run first.
 */
#include "checks/MainWindow.h"

#include <cstddef>
#include <cstdint>

#include "app/MenuBar1.h"
#include "common/ControlTable.h"
#include "common/KorvidCanvas.h"
#include "common/Pictures.h"
#include "info/ForumFenster.h"
#include "info/InfoWindow.h"
#include "scans/Programme.h"
#include "scans/SystemExtensionsWindow.h"

namespace {

// Texts are grey; the column headings on the grey header bar are white and bold.
constexpr TextLook kText{.color = 0x4C4C4C};
// kHeading differs from kText only in colour and boldness. Every row without .Looks(kHeading) is
// drawn with kText, which both CreateControls halves pass to BuildControls as the default look.
constexpr TextLook kHeading{.color = 0xFFFFFF, .bold = true};

// The 55 controls: banner, lettering, header bar with four headings, nine requirement rows (top to
// bottom: model 149, CPU 181, RAM 213, disk 245, video RAM 277, OpenCL 309, 64-bit 341, OS 373,
// App Store 405) and three buttons. CreateControls0 makes the first 30, CreateControls1 the rest.
const ControlRow kControls[] = {
    Canvas("Canvas3", {168, 83, 304, 16}, 35, &SchriftZRV),
    Label("StaticText1", {42, 181, 150, 20}, 0, "CPU"),
    Banner("Canvas1", 24),
    Button("PushButton1", {42, 437, 187, 20}, 25, "PPC-Programme suchen").OnAction(&MainWindow::PushButton1_Action),
    Canvas("oCPU", {424, 182, 133, 18}, 26, &Anzeigebalken_rot),
    Canvas("oRAM", {424, 214, 133, 18}, 27, &Anzeigebalken_rot),
    Canvas("oHD", {424, 246, 133, 18}, 28, &Anzeigebalken_rot),
    Canvas("oVRAM", {424, 278, 133, 18}, 29, &Anzeigebalken_rot),
    Canvas("oCL", {424, 310, 133, 18}, 30, &Anzeigebalken_rot),
    Canvas("o64", {424, 342, 133, 18}, 31, &Anzeigebalken_rot),
    Canvas("Canvas2", {31, 118, 582, 19}, 32, &Grauer_Balken),
    Label("StaticText2", {42, 117, 150, 20}, 36, "Komponente").Looks(kHeading),
    Label("StaticText22", {42, 213, 150, 20}, 37, "RAM (Arbeitsspeicher)"),
    Label("StaticText24", {42, 245, 150, 20}, 38, "Festplatte"),
    Label("StaticText25", {42, 277, 150, 20}, 39, "Video-RAM"),
    Label("StaticText26", {42, 309, 150, 20}, 40, "OpenCL GPU"),
    Label("StaticText27", {42, 341, 150, 20}, 41, "64-Bit-Modus"),
    Label("StaticText28", {204, 118, 100, 20}, 42, "Benötigt").Looks(kHeading),
    Label("StaticText29", {204, 181, 100, 20}, 43, "Intel"),
    Label("StaticText30", {204, 213, 100, 20}, 44, "2,0 GB"),
    Label("StaticText31", {204, 245, 100, 20}, 45, "10 GB"),
    Label("StaticText32", {204, 277, 100, 20}, 46, "64 MB"),
    Label("StaticText33", {204, 309, 100, 20}, 47, "Empfohlen"),
    Label("StaticText34", {204, 341, 100, 20}, 48, "Benötigt"),
    Label("StaticText35", {316, 118, 100, 20}, 49, "Vorhanden").Looks(kHeading),
    Label("iCPU", {316, 181, 100, 20}, 50, "?"),
    Label("iRAM", {316, 213, 100, 20}, 51, "?"),
    Label("iHD", {316, 245, 100, 20}, 52, "?"),
    Label("iVRAM", {316, 277, 100, 20}, 53, "?"),
    Label("iOpenCL", {316, 309, 100, 20}, 54, "?"),
    Label("i64bit", {316, 341, 100, 20}, 55, "?"),
    Label("StaticText36", {424, 117, 100, 20}, 56, "Kompatibel").Looks(kHeading),
    HelpIcon("hCPU", 600, 184, 57).OnClick(&MainWindow::hCPU_MouseDown, &MainWindow::hCPU_MouseUp),
    HelpIcon("hRAM", 600, 216, 58).OnClick(&MainWindow::hRAM_MouseDown, &MainWindow::hRAM_MouseUp),
    HelpIcon("hHD", 600, 248, 59).OnClick(&MainWindow::hHD_MouseDown, &MainWindow::hHD_MouseUp),
    HelpIcon("hVRAM", 600, 280, 60).OnClick(&MainWindow::hVRAM_MouseDown, &MainWindow::hVRAM_MouseUp),
    HelpIcon("hOpenCL", 600, 312, 61).OnClick(&MainWindow::hOpenCL_MouseDown, &MainWindow::hOpenCL_MouseUp),
    HelpIcon("h64", 600, 344, 62).OnClick(&MainWindow::h64_MouseDown, &MainWindow::h64_MouseUp),
    Canvas("oOS", {424, 374, 133, 18}, 63, &Anzeigebalken_rot),
    Label("StaticText37", {42, 373, 150, 20}, 64, "OS X Version"),
    Label("StaticText38", {204, 373, 100, 20}, 65, "10.6.6"),
    Label("iOS", {316, 373, 100, 20}, 66, "?"),
    HelpIcon("hOS", 600, 376, 67).OnClick(&MainWindow::hOS_MouseDown, &MainWindow::hOS_MouseUp),
    Canvas("oAppStore", {424, 406, 133, 18}, 68, &Anzeigebalken_rot),
    Label("StaticText39", {42, 405, 150, 20}, 69, "App Store"),
    Label("StaticText40", {204, 405, 100, 20}, 70, "Benötigt"),
    Label("iAppStore", {316, 405, 100, 20}, 71, "?"),
    HelpIcon("hAppStore", 600, 408, 72).OnClick(&MainWindow::hAppStore_MouseDown, &MainWindow::hAppStore_MouseUp),
    Label("StaticText11", {42, 149, 150, 20}, 73, "Mac Modell"),
    Canvas("oModell", {424, 150, 133, 18}, 74, &Anzeigebalken_rot),
    Label("StaticText291", {204, 149, 100, 20}, 75, "Neueres"),
    Label("iModell", {316, 149, 100, 20}, 76, "?"),
    HelpIcon("hModell", 600, 152, 77).OnClick(&MainWindow::hModell_MouseDown, &MainWindow::hModell_MouseUp),
    Button("PushButton2", {426, 437, 187, 20}, 78, "Fehler melden").OnAction(&MainWindow::PushButton2_Action),
    Button("PushButton3", {241, 437, 173, 20}, 79, "Extensions suchen").OnAction(&MainWindow::PushButton3_Action),
};
// Every requirement row follows one grid. The label sits at x 42 on the row's top, the required
// value at 204 and the found value at 316. The 133x18 bar sits at 424, one pixel lower, and the
// 13x13 help icon at 600, three pixels lower; for CPU that is 181, 182 and 184. The icons end at
// 613, where the grey header bar (31 + 582) and the rightmost button (426 + 187) also end. The
// assert stops the build when a row is added or removed, so the split below has to be looked at
// again.
static_assert(std::size(kControls) == 55);
// Rows 0 to 29, up to iOpenCL, go to CreateControls0, and rows 30 to 54, from i64bit on, go to
// CreateControls1. Changing this number moves rows between the two halves; the creation order
// stays the table order.
constexpr size_t kFirstOfCreateControls1 = 30;

}  // namespace

void MainWindow::Layout() {
  // MenuItemAs reads this MenuBar, so the menu item accessors work only once Layout has set it.
  MenuBar = MenuBar1::Instance();
  // Only title and sizes are given, and 640 by 477 is also the size the Qt yardstick in
  // bench/text_window.cpp uses. Everything else comes from the WindowProperties defaults: not
  // resizeable, visible, no back colour.
  DeclareWindow(*this, {.title = "Wendrik", .width = 640, .height = 477, .minWidth = 640, .minHeight = 400});
}

void MainWindow::CreateControls() {
  // Both halves read the same table with the same default look, so all 55 controls exist in table
  // order once both have run.
  CreateControls0();
  CreateControls1();
}

// first(30) takes table rows 0 to 29; std::span needs that count to be within the table, and the
// assert above keeps the table at 55.
void MainWindow::CreateControls0() { BuildControls(*this, std::span(kControls).first(kFirstOfCreateControls1), kText); }

// subspan(30) without a count takes all remaining rows, 25 today, so rows appended to the table
// land in this half.
void MainWindow::CreateControls1() { BuildControls(*this, std::span(kControls).subspan(kFirstOfCreateControls1), kText); }

// ---- controls ------------------------------------------------------------------------------

fw::Ref<fw::Canvas> MainWindow::Canvas3() const { return ControlAs<fw::Canvas>("Canvas3"); }
// Each accessor looks its control up by row name on every call and keeps nothing; its type is the
// class Make creates for that row's kind.
fw::Ref<fw::Label> MainWindow::StaticText1() const { return ControlAs<fw::Label>("StaticText1"); }
// Canvas1 is the Banner row, which Make builds as a KorvidCanvas, so it is returned as that class
// and not as fw::Canvas.
fw::Ref<KorvidCanvas> MainWindow::Canvas1() const { return ControlAs<KorvidCanvas>("Canvas1"); }
fw::Ref<fw::PushButton> MainWindow::PushButton1() const { return ControlAs<fw::PushButton>("PushButton1"); }
// The o-bars start with the red picture from the table; the checks replace Backdrop with a green,
// yellow or red one.
fw::Ref<fw::Canvas> MainWindow::oCPU() const { return ControlAs<fw::Canvas>("oCPU"); }
fw::Ref<fw::Canvas> MainWindow::oRAM() const { return ControlAs<fw::Canvas>("oRAM"); }
fw::Ref<fw::Canvas> MainWindow::oHD() const { return ControlAs<fw::Canvas>("oHD"); }
fw::Ref<fw::Canvas> MainWindow::oVRAM() const { return ControlAs<fw::Canvas>("oVRAM"); }
fw::Ref<fw::Canvas> MainWindow::oCL() const { return ControlAs<fw::Canvas>("oCL"); }
fw::Ref<fw::Canvas> MainWindow::o64() const { return ControlAs<fw::Canvas>("o64"); }
fw::Ref<fw::Canvas> MainWindow::Canvas2() const { return ControlAs<fw::Canvas>("Canvas2"); }
fw::Ref<fw::Label> MainWindow::StaticText2() const { return ControlAs<fw::Label>("StaticText2"); }
fw::Ref<fw::Label> MainWindow::StaticText22() const { return ControlAs<fw::Label>("StaticText22"); }
fw::Ref<fw::Label> MainWindow::StaticText24() const { return ControlAs<fw::Label>("StaticText24"); }
fw::Ref<fw::Label> MainWindow::StaticText25() const { return ControlAs<fw::Label>("StaticText25"); }
fw::Ref<fw::Label> MainWindow::StaticText26() const { return ControlAs<fw::Label>("StaticText26"); }
fw::Ref<fw::Label> MainWindow::StaticText27() const { return ControlAs<fw::Label>("StaticText27"); }
fw::Ref<fw::Label> MainWindow::StaticText28() const { return ControlAs<fw::Label>("StaticText28"); }
fw::Ref<fw::Label> MainWindow::StaticText29() const { return ControlAs<fw::Label>("StaticText29"); }
fw::Ref<fw::Label> MainWindow::StaticText30() const { return ControlAs<fw::Label>("StaticText30"); }
fw::Ref<fw::Label> MainWindow::StaticText31() const { return ControlAs<fw::Label>("StaticText31"); }
fw::Ref<fw::Label> MainWindow::StaticText32() const { return ControlAs<fw::Label>("StaticText32"); }
fw::Ref<fw::Label> MainWindow::StaticText33() const { return ControlAs<fw::Label>("StaticText33"); }
fw::Ref<fw::Label> MainWindow::StaticText34() const { return ControlAs<fw::Label>("StaticText34"); }
fw::Ref<fw::Label> MainWindow::StaticText35() const { return ControlAs<fw::Label>("StaticText35"); }
// The i-labels start as "?" and receive the measured value from the checks in Checks.cpp.
fw::Ref<fw::Label> MainWindow::iCPU() const { return ControlAs<fw::Label>("iCPU"); }
fw::Ref<fw::Label> MainWindow::iRAM() const { return ControlAs<fw::Label>("iRAM"); }
fw::Ref<fw::Label> MainWindow::iHD() const { return ControlAs<fw::Label>("iHD"); }
fw::Ref<fw::Label> MainWindow::iVRAM() const { return ControlAs<fw::Label>("iVRAM"); }
fw::Ref<fw::Label> MainWindow::iOpenCL() const { return ControlAs<fw::Label>("iOpenCL"); }
fw::Ref<fw::Label> MainWindow::i64bit() const { return ControlAs<fw::Label>("i64bit"); }
fw::Ref<fw::Label> MainWindow::StaticText36() const { return ControlAs<fw::Label>("StaticText36"); }
// Help icons are Canvas rows with a 13x13 picture, so they come back as fw::Canvas like the bars.
fw::Ref<fw::Canvas> MainWindow::hCPU() const { return ControlAs<fw::Canvas>("hCPU"); }
fw::Ref<fw::Canvas> MainWindow::hRAM() const { return ControlAs<fw::Canvas>("hRAM"); }
fw::Ref<fw::Canvas> MainWindow::hHD() const { return ControlAs<fw::Canvas>("hHD"); }
fw::Ref<fw::Canvas> MainWindow::hVRAM() const { return ControlAs<fw::Canvas>("hVRAM"); }
fw::Ref<fw::Canvas> MainWindow::hOpenCL() const { return ControlAs<fw::Canvas>("hOpenCL"); }
fw::Ref<fw::Canvas> MainWindow::h64() const { return ControlAs<fw::Canvas>("h64"); }
fw::Ref<fw::Canvas> MainWindow::oOS() const { return ControlAs<fw::Canvas>("oOS"); }
fw::Ref<fw::Label> MainWindow::StaticText37() const { return ControlAs<fw::Label>("StaticText37"); }
fw::Ref<fw::Label> MainWindow::StaticText38() const { return ControlAs<fw::Label>("StaticText38"); }
fw::Ref<fw::Label> MainWindow::iOS() const { return ControlAs<fw::Label>("iOS"); }
fw::Ref<fw::Canvas> MainWindow::hOS() const { return ControlAs<fw::Canvas>("hOS"); }
fw::Ref<fw::Canvas> MainWindow::oAppStore() const { return ControlAs<fw::Canvas>("oAppStore"); }
fw::Ref<fw::Label> MainWindow::StaticText39() const { return ControlAs<fw::Label>("StaticText39"); }
fw::Ref<fw::Label> MainWindow::StaticText40() const { return ControlAs<fw::Label>("StaticText40"); }
fw::Ref<fw::Label> MainWindow::iAppStore() const { return ControlAs<fw::Label>("iAppStore"); }
fw::Ref<fw::Canvas> MainWindow::hAppStore() const { return ControlAs<fw::Canvas>("hAppStore"); }
fw::Ref<fw::Label> MainWindow::StaticText11() const { return ControlAs<fw::Label>("StaticText11"); }
fw::Ref<fw::Canvas> MainWindow::oModell() const { return ControlAs<fw::Canvas>("oModell"); }
fw::Ref<fw::Label> MainWindow::StaticText291() const { return ControlAs<fw::Label>("StaticText291"); }
fw::Ref<fw::Label> MainWindow::iModell() const { return ControlAs<fw::Label>("iModell"); }
fw::Ref<fw::Canvas> MainWindow::hModell() const { return ControlAs<fw::Canvas>("hModell"); }
fw::Ref<fw::PushButton> MainWindow::PushButton2() const { return ControlAs<fw::PushButton>("PushButton2"); }
fw::Ref<fw::PushButton> MainWindow::PushButton3() const { return ControlAs<fw::PushButton>("PushButton3"); }

// ---- actions -------------------------------------------------------------------------------

void MainWindow::PushButton1_Action(fw::PushButton&) { Programme::Instance()->Show(); }

// Each help icon pair works together: the press returns true and claims the click, and only the
// matching release opens the topic, so a press alone shows nothing.
bool MainWindow::hCPU_MouseDown(fw::Canvas&, int, int) { return true; }
void MainWindow::hCPU_MouseUp(fw::Canvas&, int, int) { InfoWindow::Instance()->ShowCPU(); }
bool MainWindow::hRAM_MouseDown(fw::Canvas&, int, int) { return true; }
void MainWindow::hRAM_MouseUp(fw::Canvas&, int, int) { InfoWindow::Instance()->ShowRAM(); }
bool MainWindow::hHD_MouseDown(fw::Canvas&, int, int) { return true; }
void MainWindow::hHD_MouseUp(fw::Canvas&, int, int) { InfoWindow::Instance()->ShowHD(); }
bool MainWindow::hVRAM_MouseDown(fw::Canvas&, int, int) { return true; }
void MainWindow::hVRAM_MouseUp(fw::Canvas&, int, int) { InfoWindow::Instance()->ShowVRAM(); }
bool MainWindow::hOpenCL_MouseDown(fw::Canvas&, int, int) { return true; }
void MainWindow::hOpenCL_MouseUp(fw::Canvas&, int, int) { InfoWindow::Instance()->ShowOpenCL(); }
bool MainWindow::h64_MouseDown(fw::Canvas&, int, int) { return true; }
void MainWindow::h64_MouseUp(fw::Canvas&, int, int) { InfoWindow::Instance()->Show64(); }
bool MainWindow::hOS_MouseDown(fw::Canvas&, int, int) { return true; }
void MainWindow::hOS_MouseUp(fw::Canvas&, int, int) { InfoWindow::Instance()->ShowOS(); }
bool MainWindow::hAppStore_MouseDown(fw::Canvas&, int, int) { return true; }
void MainWindow::hAppStore_MouseUp(fw::Canvas&, int, int) { InfoWindow::Instance()->ShowAppStore(); }
bool MainWindow::hModell_MouseDown(fw::Canvas&, int, int) { return true; }
void MainWindow::hModell_MouseUp(fw::Canvas&, int, int) { InfoWindow::Instance()->ShowModell(); }

void MainWindow::PushButton2_Action(fw::PushButton&) {
  // The Option key is read when the handler runs. The browser path returns early and leaves the
  // forum window untouched.
  if (fw::Keyboard::AsyncOptionKey()) {
    fw::ShowURL(ForumPageAddress());
    return;
  }
  ForumFenster::Instance()->Show();
  // The page is loaded on every click, even when the forum window was already open.
  ForumFenster::Instance()->web()->LoadURL(ForumPageAddress());
}

void MainWindow::PushButton3_Action(fw::PushButton&) { SystemExtensionsWindow::Instance()->Show(); }

// ---- menu items ----------------------------------------------------------------------------

template <class T>
fw::Ref<T> MainWindow::MenuItemAs(const std::string& name) const {
  // The lookup goes through the stored menu bar on every call, and the result is cast to the class
  // the caller asks for.
  return fw::Cast<T>(MenuBar.Get()->Lookup(name));
}

fw::Ref<fw::MenuItem> MainWindow::BearbeitenMenu() const { return MenuItemAs<fw::MenuItem>("BearbeitenMenu"); }
fw::Ref<fw::MenuItem> MainWindow::EditSelectAll() const { return MenuItemAs<fw::MenuItem>("EditSelectAll"); }
fw::Ref<fw::MenuItem> MainWindow::UntitledSeparator1() const { return MenuItemAs<fw::MenuItem>("UntitledSeparator1"); }
fw::Ref<fw::MenuItem> MainWindow::EditClear() const { return MenuItemAs<fw::MenuItem>("EditClear"); }
fw::Ref<fw::MenuItem> MainWindow::EditPaste() const { return MenuItemAs<fw::MenuItem>("EditPaste"); }
fw::Ref<fw::MenuItem> MainWindow::EditCopy() const { return MenuItemAs<fw::MenuItem>("EditCopy"); }
fw::Ref<fw::MenuItem> MainWindow::EditCut() const { return MenuItemAs<fw::MenuItem>("EditCut"); }
fw::Ref<fw::MenuItem> MainWindow::UntitledSeparator0() const { return MenuItemAs<fw::MenuItem>("UntitledSeparator0"); }
fw::Ref<fw::MenuItem> MainWindow::EditUndo() const { return MenuItemAs<fw::MenuItem>("EditUndo"); }
fw::Ref<fw::MenuItem> MainWindow::FileMenu() const { return MenuItemAs<fw::MenuItem>("FileMenu"); }
// FileQuit, AboutUpdate and AppleAbout ask for a more specific item class than the other menu
// accessors.
fw::Ref<fw::QuitMenuItem> MainWindow::FileQuit() const { return MenuItemAs<fw::QuitMenuItem>("FileQuit"); }
fw::Ref<fw::MenuItem> MainWindow::FileClose() const { return MenuItemAs<fw::MenuItem>("FileClose"); }
fw::Ref<fw::AppleMenuItem> MainWindow::AboutUpdate() const { return MenuItemAs<fw::AppleMenuItem>("AboutUpdate"); }
fw::Ref<fw::AppleMenuItem> MainWindow::AppleAbout() const { return MenuItemAs<fw::AppleMenuItem>("AppleAbout"); }

// ---- closing -------------------------------------------------------------------------------

void MainWindow::AddMenuHandlers() {
  // The window is wrapped in a Ref and cast to MainWindow; the lambda keeps the plain pointer
  // taken from it, not the Ref.
  fw::Ref<MainWindow> self = fw::Cast<MainWindow>(fw::Ref<fw::Window>(this));
  // The handler returns FileClose_Action's result, which is always true, so the Close item counts
  // as handled.
  AddMenuHandler("FileClose", [w = self.Get()] { return w->FileClose_Action(); });
}

bool MainWindow::FileClose_Action() {
  // This handler and Event_Close both end in Quit(0), so the menu item and the close box both end
  // the application with exit code 0.
  fw::Application::Quit(0);
  return true;
}

void MainWindow::Event_Close() { fw::Application::Quit(0); }
