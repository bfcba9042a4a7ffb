// The test seams' state, read by the framework's services.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace fw::seams {
std::optional<std::string> ExecutableOverride();
bool LogCaptured(const std::string& line);   // true when the line was captured instead of logged
bool URLRecorded(const std::string& url);    // true when the address was recorded instead of opened
std::optional<bool> OptionKeyOverride();
void PictureRead(const std::string& nativePath);  // every attempt to read a file as a picture
int ShellTimeLimitMs(int standard);               // how long a Shell command may run
bool RevealRecorded(const std::string& nativePath);  // true when recorded instead of revealed
}  // namespace fw::seams

namespace fw::detail {
int QuitCode();
void ResetQuit();
// Test seams of a whole process, read once at initialisation: FW_DIALOG_ANSWERS, FW_DIALOG_RECORD
// and FW_SAVE_FILE (framework/Testing.h).
void ScriptDialogsFromEnvironment();
// The signals of a running program, set up when it starts: SIGTERM and SIGINT quit as the Quit
// menu item would; with FW_WINDOW_DUMP set, SIGUSR1 writes the dump of the open windows.
void InstallProcessSignals();
// Whether the program has been asked to end (SIGTERM, SIGINT) or is quitting: what waits on the
// user-interface thread for something outside the program stops waiting.
bool QuitRequested();
// For the start-up benchmark (FW_QUIT_WHEN_IDLE): the program quits as soon as its windows have
// been drawn, before any work that waits for that.
bool QuitWhenIdle();
// For tests of the whole program (FW_MENU_COMMANDS, names separated by commas): menu commands
// chosen one after the other once the program has started, as the user would.
std::vector<std::string> ScriptedMenuCommands();
// For the start-up benchmark (FW_USAGE_FILE): the file the program's own peak memory is written to
// as it ends.
std::optional<std::string> UsageFile();
// Every open window as a JSON document, front window first (framework/Testing.h).
std::string WindowDumpJson();
// Replaces the file named by FW_WINDOW_DUMP with the dump; nothing when it is not set.
void WriteWindowDump();
}  // namespace fw::detail
