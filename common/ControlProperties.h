// Declared properties that the program's windows give themselves and their controls alike.
#pragma once

#include <cstdint>
#include <string>

#include "framework/Controls.h"
#include "framework/Window.h"

// A control's place and size, its tab index, and what every control of the program has: no locked
// edges, tab panel 0, enabled, no help tag, directly on its window.
void DeclarePlace(fw::Control& c, int left, int top, int width, int height, int tabIndex);

// A canvas that shows a picture or draws itself and takes no focus: a tab stop that never gets
// focus, with focus ring, erasing its background, single-buffered.
void DeclarePlainCanvas(fw::Canvas& c);

// A window's declared properties. Every window of the program has a plain frame, a close box and
// no zoom box, is placed by the system, and shows its menu bar; each names what else it has.
struct WindowProperties {
  std::string title;
  int width = 0, height = 0;
  int minWidth = 64, minHeight = 64, maxWidth = 32000, maxHeight = 32000;
  bool composite = false;
  bool hasBackColor = false;
  uint32_t backColor = 0xFFFFFF;
  bool visible = true;
  bool resizeable = false;
  bool liveResize = true;
};
void DeclareWindow(fw::Window& w, const WindowProperties& p);
