// What the two scan windows declare alike: the window itself (640 × 575, widened and lengthened
// freely from 640 × 400) and the rows of their control tables that both have, each window binding
// the events to its own handlers.
#pragma once

#include <string>

#include "common/ControlTable.h"

void DeclareScanWindow(fw::Window& window, const std::string& title);

// The program's name in lettering, "Canvas2".
ControlRow ScanLettering();
// "List", held to every side of the window.
ControlRow HitList(const char* headings, int columns, const char* widths);
// A label under the list: 14 points, centred, held to the window's sides and bottom.
ControlRow FootLabel(const char* name, int top, int tabIndex, const char* text);
// "RevealButton", disabled until a row is selected.
ControlRow FinderButton();
// "Timer1": every 10 ms once the window turns it on.
ControlRow ScanTimer();
// "bar", at 0 of 100.
ControlRow ScanBar(int tabIndex);
// The publisher's banner, "Canvas1", with its picture from the start.
ControlRow ScanBanner();
// The help icon inside the second label's area.
ControlRow ScanHelp(const char* name);
