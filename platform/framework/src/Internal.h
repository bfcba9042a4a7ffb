// Helpers shared inside the framework.
#pragma once

#include <functional>
#include <string>

#include "framework/Controls.h"
#include "framework/Spotlight.h"
#include "framework/Window.h"

namespace fw::detail {

// "MainWindow.PushButton1.Action": where an event entered the program.
std::string Where(const Control& control, const char* event);
std::string Where(const Window& window, const char* event);
std::string ClassNameOf(const Object& object);
// Runs one event of a control or a window through the dispatch boundary (Runtime::Dispatch); the
// text of where it entered the program is made only when an exception is handled.
void Dispatch(const Control& control, const char* event, const std::function<void()>& fn) noexcept;
void Dispatch(const Window& window, const char* event, const std::function<void()>& fn) noexcept;

// The program's name: its bundle's CFBundleName, else its executable's name.
std::string ProgramName();

// Raises one of the control's events through the dispatch boundary; a closed control raises none.
void RaiseEvent(Control& control, const char* event, const std::function<void()>& fn);

// "file://" URL of a path: every byte outside the unreserved ones percent-encoded, so that names
// that are no UTF-8 keep their bytes; a folder's URL ends in "/".
std::string FileURL(const std::string& path, bool folder);

void ApplyVisibility(Control& control, bool visible);
// Keeps the control's widget in the font its text style names.
void WatchTextStyle(Control& control, TextStyle& style);
void ApplyTabOrder(Window& window);

// Work waiting for the windows' first drawing (Runtime::AfterWindowsDrawn): a window's frame that
// has drawn itself for the first time lets it run once no other window waits to be drawn.
bool WindowsAwaitDrawing();
void RunAfterDrawingWhenDrawn();

// Starts xdg-open on a URL or path in the user's own environment; false when it cannot start.
bool OpenWithXdgOpen(const std::string& target);

}  // namespace fw::detail

namespace fw::detail {
// The framework's way into a window's private events.
struct WindowAccess {
  static void Resized(Window& w, int width, int height);
  static void CloseRequested(Window& w);
};
// For tests and benchmarks: whether a query has gathered and delivered everything so far.
struct SpotlightAccess {
  static bool Gathered(SpotlightQuery& query);
};
}  // namespace fw::detail
