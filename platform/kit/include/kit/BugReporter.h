// The kit's error reporter: the report form for unhandled exceptions, and the trap for fatal
// signals and C++ exceptions that end the process.
#pragma once

#include <string>

#include "framework/Object.h"

namespace kit::BugReporter {

// Traps SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT and std::terminate for the application's
// executable. Each hands the report to a helper process, which shows the report form, and the
// process exits with code 1 at once. (The platform sets the same trap when the process starts.)
void init();

// Shows the report form for the exception, then asks whether to quit or to continue: "Quit" quits
// the application with exit code 1, "Continue" answers True.
bool UnhandledException(const fw::RuntimeException& error, const std::string& context);

}  // namespace kit::BugReporter

namespace BugReporter = kit::BugReporter;
