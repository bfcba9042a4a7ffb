#pragma once

#include <cstdint>
#include <string>

namespace fw {

namespace System {
// One line to the system log (syslog) and the same line on standard error, its control characters escaped so
// that it can neither change a terminal nor hide its own end (a NUL reads "\x00", an escape "\x1B").
void DebugLog(const std::string& line);
// Answers a Gestalt selector ("sys1", "sys2", "sys3": the OS version's parts) into result and
// returns True; False, with result untouched, when the system does not answer it.
bool Gestalt(const std::string& selector, int32_t& result);
}  // namespace System

namespace Keyboard {
// Whether the Option key (Alt here) is held down at this moment.
bool AsyncOptionKey();
}  // namespace Keyboard

// Opens an address in the user's default web browser. Nothing is reported back.
void ShowURL(const std::string& url);

// Gives the cooperative background task a turn. Runs no event handler of the program; returns at
// once when there is no background task.
void YieldToBackgroundTask();

}  // namespace fw
