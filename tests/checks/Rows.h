// Reading the main window's nine result rows, for tests.
#pragma once

#include <string>
#include <vector>

#include "checks/MainWindow.h"
#include "common/Pictures.h"
#include "framework/Framework.h"

// Which of the three bars a result bar shows; the bars are the picture set's held pictures.
inline std::string Level(const fw::Ref<fw::Canvas>& bar) {
  fw::Picture* shown = bar->Backdrop.Get().Get();
  if (shown == Anzeigebalken_grün().Get()) return "green";
  if (shown == Anzeigebalken_gelb().Get()) return "yellow";
  if (shown == Anzeigebalken_rot().Get()) return "red";
  return shown ? "another picture" : "none";
}

// The nine rows in screen order: value label, result bar.
struct Row {
  const char* name;
  fw::Ref<fw::Label> (MainWindow::*label)() const;
  fw::Ref<fw::Canvas> (MainWindow::*bar)() const;
};
inline const Row kRows[] = {
    {"model", &MainWindow::iModell, &MainWindow::oModell},  {"CPU", &MainWindow::iCPU, &MainWindow::oCPU},
    {"RAM", &MainWindow::iRAM, &MainWindow::oRAM},          {"disk", &MainWindow::iHD, &MainWindow::oHD},
    {"VRAM", &MainWindow::iVRAM, &MainWindow::oVRAM},       {"OpenCL", &MainWindow::iOpenCL, &MainWindow::oCL},
    {"64-bit", &MainWindow::i64bit, &MainWindow::o64},      {"OS", &MainWindow::iOS, &MainWindow::oOS},
    {"App Store", &MainWindow::iAppStore, &MainWindow::oAppStore},
};

// "text / level" of every row, in screen order.
inline std::vector<std::string> Rows(MainWindow& w) {
  std::vector<std::string> out;
  for (const Row& r : kRows) out.push_back((w.*r.label)()->Text.Get() + " / " + Level((w.*r.bar)()));
  return out;
}

