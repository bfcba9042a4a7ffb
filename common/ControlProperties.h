// Declared properties that the program's windows give their controls alike.
#pragma once

#include "framework/Controls.h"

// A control's place and size, its tab index, and what every control of the program has: no locked
// edges, tab panel 0, enabled, no help tag, directly on its window.
void DeclarePlace(fw::Control& c, int left, int top, int width, int height, int tabIndex);

// A canvas that shows a picture or draws itself and takes no focus: a tab stop that never gets
// focus, with focus ring, erasing its background, single-buffered.
void DeclarePlainCanvas(fw::Canvas& c);
