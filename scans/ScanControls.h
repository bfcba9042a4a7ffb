// What the two scan windows build alike: the window itself (640 × 575, widened and lengthened
// freely from 640 × 400), the lettering under the banner, the list of hits, the two labels under
// it, the reveal button, the 10 ms timer, the progress bar, the banner and the help icon. Each
// window adds them in its own order and binds their events to its own handlers.
#pragma once

#include <string>

#include "framework/Framework.h"
#include "framework/Listbox.h"

void DeclareScanWindow(fw::Window& window, const std::string& title);

// The program's name in lettering, "Canvas2".
void AddLettering(fw::Window& window);
// "List": several rows may be selected; no sort column; held to every side of the window.
fw::Ref<fw::Listbox> AddScanList(fw::Window& window, int columnCount, const std::string& columnWidths,
                                 const std::string& headings);
// A label under the list: 14 points, centred, black, held to the window's sides and bottom.
void AddFootLabel(fw::Window& window, const char* name, int top, int tabIndex, const char* text);
// "RevealButton", disabled until a row is selected.
fw::Ref<fw::PushButton> AddRevealButton(fw::Window& window);
// "Timer1": every 10 ms once the window turns it on.
fw::Ref<fw::Timer> AddScanTimer(fw::Window& window);
// "bar", at 0 of 100.
void AddScanBar(fw::Window& window, int tabIndex);
// The publisher's banner, "Canvas1".
void AddScanBanner(fw::Window& window);
// The help icon inside the second label's area.
fw::Ref<fw::Canvas> AddScanHelp(fw::Window& window, const char* name);
