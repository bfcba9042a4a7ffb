// Commands run through the system shell.
#pragma once

#include <string>

#include "framework/Object.h"
#include "framework/Property.h"

namespace fw {

class Shell : public Object {
 public:
  // How long a command may run before it is ended, and how much of its output is kept.
  static constexpr int kTimeLimitMs = 30000;
  static constexpr size_t kMaxResultBytes = 16 * 1024 * 1024;

  // Runs the command with /bin/sh and returns when it has ended. Its standard output and standard
  // error, interleaved as written, become Result, byte for byte. The platform's tools folder (the
  // bundle's Contents/MacOS/bin) comes first on its PATH, so that its `file` is the one that runs.
  // Standard input is empty. A command still running after kTimeLimitMs is ended with its whole
  // process group, and Result holds what it printed until then. So is a command still running when
  // the program is asked to end (SIGTERM, SIGINT, or Application::Quit): the wait ends at once, and
  // the program quits as it would have. While the program is quitting no command is started, and
  // Result is empty. A command that cannot be started gives an empty Result.
  void Execute(const std::string& command);

  Property<std::string> Result;
};

}  // namespace fw
