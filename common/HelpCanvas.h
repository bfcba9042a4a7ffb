// The help icon: a 13 x 13 canvas showing button_fragezeichen beside a requirement or at the foot
// of a scan window. Its window binds MouseDown (answering True, so that MouseUp follows) and
// MouseUp (opening the topic) to its own <name>_MouseDown and <name>_MouseUp methods.
#pragma once

#include <string>

#include "framework/Controls.h"
#include "framework/Window.h"

struct HelpCanvasPlacement {
  std::string name;
  int left = 0, top = 0;
  int tabIndex = 0;
  bool lockRight = false, lockBottom = false;
  std::string initialParent;  // empty: the control lies directly on the window
};

// Creates the help canvas, adds it to the window under its name, sets its backdrop and then its
// declared properties. Binding the mouse events is left to the window.
fw::Ref<fw::Canvas> AddHelpCanvas(fw::Window& window, const HelpCanvasPlacement& placement);
