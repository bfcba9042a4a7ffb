#pragma once

#include <cstdint>
#include <string>

#include "framework/Framework.h"

class KorvidCanvas;

// The main window: the banner, nine readiness rows, and three buttons. Its Open event examines
// the Mac once and fills every row with the value found and a green, yellow or red bar.
class MainWindow : public fw::Window {
 public:
  // The one main window, built (and so opened, and examined) on first use.
  static fw::Ref<MainWindow> Instance() { return fw::ImplicitInstance<MainWindow>(); }

  int32_t ModelMinor = 0;
  int32_t ModelMajor = 0;
  std::string ModelType;

  // Controls, in creation order.
  fw::Ref<fw::Canvas> Canvas3() const;
  fw::Ref<fw::Label> StaticText1() const;
  fw::Ref<KorvidCanvas> Canvas1() const;
  fw::Ref<fw::PushButton> PushButton1() const;
  fw::Ref<fw::Canvas> oCPU() const;
  fw::Ref<fw::Canvas> oRAM() const;
  fw::Ref<fw::Canvas> oHD() const;
  fw::Ref<fw::Canvas> oVRAM() const;
  fw::Ref<fw::Canvas> oCL() const;
  fw::Ref<fw::Canvas> o64() const;
  fw::Ref<fw::Canvas> Canvas2() const;
  fw::Ref<fw::Label> StaticText2() const;
  fw::Ref<fw::Label> StaticText22() const;
  fw::Ref<fw::Label> StaticText24() const;
  fw::Ref<fw::Label> StaticText25() const;
  fw::Ref<fw::Label> StaticText26() const;
  fw::Ref<fw::Label> StaticText27() const;
  fw::Ref<fw::Label> StaticText28() const;
  fw::Ref<fw::Label> StaticText29() const;
  fw::Ref<fw::Label> StaticText30() const;
  fw::Ref<fw::Label> StaticText31() const;
  fw::Ref<fw::Label> StaticText32() const;
  fw::Ref<fw::Label> StaticText33() const;
  fw::Ref<fw::Label> StaticText34() const;
  fw::Ref<fw::Label> StaticText35() const;
  fw::Ref<fw::Label> iCPU() const;
  fw::Ref<fw::Label> iRAM() const;
  fw::Ref<fw::Label> iHD() const;
  fw::Ref<fw::Label> iVRAM() const;
  fw::Ref<fw::Label> iOpenCL() const;
  fw::Ref<fw::Label> i64bit() const;
  fw::Ref<fw::Label> StaticText36() const;
  fw::Ref<fw::Canvas> hCPU() const;
  fw::Ref<fw::Canvas> hRAM() const;
  fw::Ref<fw::Canvas> hHD() const;
  fw::Ref<fw::Canvas> hVRAM() const;
  fw::Ref<fw::Canvas> hOpenCL() const;
  fw::Ref<fw::Canvas> h64() const;
  fw::Ref<fw::Canvas> oOS() const;
  fw::Ref<fw::Label> StaticText37() const;
  fw::Ref<fw::Label> StaticText38() const;
  fw::Ref<fw::Label> iOS() const;
  fw::Ref<fw::Canvas> hOS() const;
  fw::Ref<fw::Canvas> oAppStore() const;
  fw::Ref<fw::Label> StaticText39() const;
  fw::Ref<fw::Label> StaticText40() const;
  fw::Ref<fw::Label> iAppStore() const;
  fw::Ref<fw::Canvas> hAppStore() const;
  fw::Ref<fw::Label> StaticText11() const;
  fw::Ref<fw::Canvas> oModell() const;
  fw::Ref<fw::Label> StaticText291() const;
  fw::Ref<fw::Label> iModell() const;
  fw::Ref<fw::Canvas> hModell() const;
  fw::Ref<fw::PushButton> PushButton2() const;
  fw::Ref<fw::PushButton> PushButton3() const;

  // "PPC-Programme suchen": brings the PowerPC scan window to the front, opening (and so starting)
  // it when none is open.
  void PushButton1_Action(fw::PushButton& sender);
  // The help icons: a press claims the click; the release, wherever it happens, shows the row's
  // topic in the explanation window.
  bool hCPU_MouseDown(fw::Canvas& sender, int x, int y);
  void hCPU_MouseUp(fw::Canvas& sender, int x, int y);
  bool hRAM_MouseDown(fw::Canvas& sender, int x, int y);
  void hRAM_MouseUp(fw::Canvas& sender, int x, int y);
  bool hHD_MouseDown(fw::Canvas& sender, int x, int y);
  void hHD_MouseUp(fw::Canvas& sender, int x, int y);
  bool hVRAM_MouseDown(fw::Canvas& sender, int x, int y);
  void hVRAM_MouseUp(fw::Canvas& sender, int x, int y);
  bool hOpenCL_MouseDown(fw::Canvas& sender, int x, int y);
  void hOpenCL_MouseUp(fw::Canvas& sender, int x, int y);
  bool h64_MouseDown(fw::Canvas& sender, int x, int y);
  void h64_MouseUp(fw::Canvas& sender, int x, int y);
  bool hOS_MouseDown(fw::Canvas& sender, int x, int y);
  void hOS_MouseUp(fw::Canvas& sender, int x, int y);
  bool hAppStore_MouseDown(fw::Canvas& sender, int x, int y);
  void hAppStore_MouseUp(fw::Canvas& sender, int x, int y);
  bool hModell_MouseDown(fw::Canvas& sender, int x, int y);
  void hModell_MouseUp(fw::Canvas& sender, int x, int y);
  // "Fehler melden": with Option held, the forum page in the browser and nothing else; otherwise
  // the forum window brought to the front and the page loaded into it.
  void PushButton2_Action(fw::PushButton& sender);
  // "Extensions suchen": brings the system extensions window to the front, opening (and so
  // starting) it when none is open.
  void PushButton3_Action(fw::PushButton& sender);

  // Items of the window's menu bar.
  fw::Ref<fw::MenuItem> BearbeitenMenu() const;
  fw::Ref<fw::MenuItem> EditSelectAll() const;
  fw::Ref<fw::MenuItem> UntitledSeparator1() const;
  fw::Ref<fw::MenuItem> EditClear() const;
  fw::Ref<fw::MenuItem> EditPaste() const;
  fw::Ref<fw::MenuItem> EditCopy() const;
  fw::Ref<fw::MenuItem> EditCut() const;
  fw::Ref<fw::MenuItem> UntitledSeparator0() const;
  fw::Ref<fw::MenuItem> EditUndo() const;
  fw::Ref<fw::MenuItem> FileMenu() const;
  fw::Ref<fw::QuitMenuItem> FileQuit() const;
  fw::Ref<fw::MenuItem> FileClose() const;
  fw::Ref<fw::AppleMenuItem> AboutUpdate() const;
  fw::Ref<fw::AppleMenuItem> AppleAbout() const;

  // "Schließen" while this window is in front: the application quits with exit code 0.
  bool FileClose_Action();

  // The readiness checks, in the order Test runs them: CPU, 64-bit mode, disk, RAM, video RAM,
  // OpenCL, OS X version, App Store, model.
  void Test();
  void TestCPU();
  void TestHD();
  void TestVRAM();
  void TestRAM();
  void Test64();
  bool is64bit();
  void TestCL();
  void TestAppStore();
  void TestOS();
  void TestModell();
  void CheckModell(const std::string& model);

 protected:
  void Layout() override;
  void CreateControls() override;
  void CreateControls0();
  void CreateControls1();
  void AddMenuHandlers() override;
  void Event_Open() override;
  // Closing the main window quits the application with exit code 0.
  void Event_Close() override;

 private:
  // The item of the window's menu bar with that name, cast to its class.
  template <class T>
  fw::Ref<T> MenuItemAs(const std::string& name) const;
};
