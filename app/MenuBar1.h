#pragma once

#include "framework/Framework.h"

// The program's only menu bar: "Ablage" and "Bearbeiten".
class MenuBar1 : public fw::MenuBar {
 public:
  // The one instance, built on the first call.
  static fw::Ref<MenuBar1> Instance();
  // Empties the holder at program end.
  static void ReleaseInstance();

  MenuBar1() = default;
  void Constructor();
  void Untitled0();
  void Untitled1();
};
