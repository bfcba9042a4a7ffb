// Whether the process can reach a display, asked before the native application is made: Qt's
// window system plug-in ends a process that has none with an abort.
#pragma once

#include <string>

namespace fw::detail {

// Empty when a display can be reached, or when the process was told to use a platform that needs
// none ("offscreen"); otherwise why there is none, to finish a sentence ("DISPLAY is not set").
std::string WhyNoDisplay(int argc, char** argv);

}  // namespace fw::detail
