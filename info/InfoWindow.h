#pragma once

#include "framework/Framework.h"

class KorvidCanvas;

// The explanation window: one topic at a time under the banner, a bold heading and a German
// explanation text. Eleven topics: the nine requirements of the main window and the two scans.
// Every topic's labels are made when the window is built, hidden; a topic method hides them all,
// shows its own pair at the one place under the banner and brings the window to the front.
//
// The window is built hidden and keeps no data; it stays open until the user closes it.
class InfoWindow : public fw::Window {
 public:
  // The one explanation window; a new one is built hidden, with every label hidden.
  static fw::Ref<InfoWindow> Instance() { return fw::ImplicitInstance<InfoWindow>(); }

  // Controls, in creation order.
  fw::Ref<KorvidCanvas> Canvas1() const;
  fw::Ref<fw::Canvas> Canvas2() const;
  fw::Ref<fw::Label> uCPU() const;
  fw::Ref<fw::Label> iCPU() const;
  fw::Ref<fw::Label> uRAM() const;
  fw::Ref<fw::Label> iRAM() const;
  fw::Ref<fw::Label> uHD() const;
  fw::Ref<fw::Label> iHD() const;
  fw::Ref<fw::Label> uVRAM() const;
  fw::Ref<fw::Label> iVRAM() const;
  fw::Ref<fw::Label> iOpenCL() const;
  fw::Ref<fw::Label> uOpenCL() const;
  fw::Ref<fw::Label> i64() const;
  fw::Ref<fw::Label> u64() const;
  fw::Ref<fw::Label> uRosetta() const;
  fw::Ref<fw::Label> iRosetta() const;
  fw::Ref<fw::Label> iAppStore() const;
  fw::Ref<fw::Label> uAppStore() const;
  fw::Ref<fw::Label> uOS() const;
  fw::Ref<fw::Label> iOS() const;
  fw::Ref<fw::Label> iModell() const;
  fw::Ref<fw::Label> uModell() const;
  fw::Ref<fw::Label> iKEXT() const;
  fw::Ref<fw::Label> uKEXT() const;

  // The right-hand labels are made outside the window and brought to the left edge when they
  // open: headings to 45, texts to 20.
  void i64_Open(fw::Label& sender);
  void u64_Open(fw::Label& sender);
  void uRosetta_Open(fw::Label& sender);
  void iRosetta_Open(fw::Label& sender);
  void iAppStore_Open(fw::Label& sender);
  void uAppStore_Open(fw::Label& sender);
  void uOS_Open(fw::Label& sender);
  void iOS_Open(fw::Label& sender);
  void iModell_Open(fw::Label& sender);
  void uModell_Open(fw::Label& sender);
  void iKEXT_Open(fw::Label& sender);
  void uKEXT_Open(fw::Label& sender);

  // Closes this window (the menu item "FileClose" while it is in front).
  bool FileClose_Action();

  // The topics. Each shows its heading and text alone under the banner and brings the window to
  // the front, showing it when it is hidden.
  void ShowCPU();
  // Hides every label of the window; the banner and the question mark stay.
  void HideAll();
  void ShowRAM();
  void ShowHD();
  void ShowOpenCL();
  void Show64();
  void ShowVRAM();
  void ShowRosetta();
  void ShowAppStore();
  void ShowOS();
  void ShowModell();
  void ShowKEXT();

 protected:
  void Layout() override;
  void CreateControls() override;
  void CreateControls0();
  void AddMenuHandlers() override;

 private:
  // The steps every topic takes, with its heading and text. A topic whose labels were made at
  // the top place (CPU, Modell) leaves their Top alone.
  void ShowTopic(const fw::Ref<fw::Label>& heading, const fw::Ref<fw::Label>& text, bool moveToTop);
};
