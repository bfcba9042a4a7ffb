// The framework's run time: what the process entry and start-up hand work to.
#pragma once

#include <exception>
#include <functional>
#include <string>

#include "framework/Object.h"

namespace fw::Runtime {

// Runs one framework callback and answers the exception it raised, or nullptr.
using CallbackRunner = std::exception_ptr (*)(const std::function<void()>&);

// Sets the crash trap first (see TrapFatalErrors) when the running executable has its report
// helper beside it, then the native application.
void Initialise(int& argc, char** argv);
bool IsInitialised();
// Registers work that Initialise runs first, before it makes the native application: for a library
// that starts work beside the program (a helper process) as early as the process can. Register
// when the library is loaded; work registered after Initialise has run is not run.
void BeforeApplication(void (*start)());
// The crash trap, kept for every program as the operating system keeps one: a fatal signal
// (SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT) or std::terminate hands a report to the helper beside
// `executable` (named as the executable, then "CrashReporter"), which shows it until the user
// closes it, and the process ends with exit code 1 at once. Answers the helper's path, or "" when
// there is none: the trap then reports on standard error only, and still ends with code 1.
std::string TrapFatalErrors(const std::string& executable);
void SetCallbackRunner(CallbackRunner runner);
// Runs start-up through the callback runner; afterwards the application's Open event is raised
// from the event loop.
void Start(const std::function<void()>& startup);
// Runs the event loop until the application quits.
void RunEventLoop();
// Releases what the run time holds and answers the exit status: the code given to Quit.
int Shutdown();

// The dispatch boundary: every entry from the native side into program code goes through here.
// An exception that leaves fn reaches the application's UnhandledException event.
void Dispatch(const char* where, const std::function<void()>& fn) noexcept;
// Runs fn from the event loop once every window shown so far has been drawn for the first time
// (at once, on the next turn, when none waits; after two seconds at the latest, for a window that
// is never drawn): for work the first picture of the windows does not need.
void AfterWindowsDrawn(std::function<void()> fn);
// Runs fn on the user-interface thread, through Dispatch, once the event loop gets to it. Callable
// from any thread: this is how work done on other threads hands its results to the program.
void Post(const char* where, std::function<void()> fn);
// Hands an exception to the application's unhandled-exception handling.
void HandleUnhandled(std::exception_ptr error, const char* where) noexcept;

}  // namespace fw::Runtime
