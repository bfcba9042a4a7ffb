#pragma once

#include <cstdint>
#include <string>

#include "framework/Framework.h"

// The main window: nine readiness rows under the banner, and three buttons.
class MainWindow : public fw::Window {
 public:
  static fw::Ref<MainWindow> Instance() { return fw::ImplicitInstance<MainWindow>(); }

  int32_t ModelMinor = 0;
  int32_t ModelMajor = 0;
  std::string ModelType;

  bool FileClose_Action();

 protected:
  void Layout() override;
  void AddMenuHandlers() override;
  void Event_Close() override;
};
