// The explanation window's eleven topics, as the help icons reach them: the topic method, the
// names of its heading and text labels, and the heading's text.
#pragma once

#include <iterator>

#include "info/InfoWindow.h"

struct Topic {
  const char* name;
  void (InfoWindow::*show)();
  const char* heading;
  const char* text;
  const char* headingText;
};

inline const Topic kTopics[] = {
    {"CPU", &InfoWindow::ShowCPU, "uCPU", "iCPU", "CPU"},
    {"RAM", &InfoWindow::ShowRAM, "uRAM", "iRAM", "RAM (Arbeitsspeicher)"},
    {"HD", &InfoWindow::ShowHD, "uHD", "iHD", "Festplatte"},
    {"VRAM", &InfoWindow::ShowVRAM, "uVRAM", "iVRAM", "Video-RAM"},
    {"OpenCL", &InfoWindow::ShowOpenCL, "uOpenCL", "iOpenCL", "OpenCL GPU"},
    {"64", &InfoWindow::Show64, "u64", "i64", "64-Bit-Modus"},
    {"Rosetta", &InfoWindow::ShowRosetta, "uRosetta", "iRosetta", "PPC-Programme suchen"},
    {"AppStore", &InfoWindow::ShowAppStore, "uAppStore", "iAppStore", "App Store"},
    {"OS", &InfoWindow::ShowOS, "uOS", "iOS", "OS X Version"},
    {"Modell", &InfoWindow::ShowModell, "uModell", "iModell", "Mac Modell"},
    {"KEXT", &InfoWindow::ShowKEXT, "uKEXT", "iKEXT", "Extensions suchen"},
};

// What a help icon does: name the class and call one topic method on what it answers.
inline void ShowTopic(const Topic& topic) { (InfoWindow::Instance().Get()->*topic.show)(); }
