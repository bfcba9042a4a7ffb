// An xdg-open of the test's own, first on PATH for the life of the object: it writes down its
// arguments ("<count>|<arg>|...") and opens nothing.
#pragma once

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "TestSupport.h"

class FakeXdgOpen {
 public:
  explicit FakeXdgOpen(const std::filesystem::path& dir)
      : program_(dir / "xdg-open"), args_(dir / "xdg-open.args"), path_("PATH", dir.string() + ":" + std::getenv("PATH")) {
    machine::testing::WriteFile(program_,
                                "#!/bin/sh\nprintf '%s|' \"$#\" \"$@\" > \"$0.args.tmp\"\nmv \"$0.args.tmp\" \"$0.args\"\n");
    std::filesystem::permissions(program_, std::filesystem::perms::owner_all);
  }

  // What it was started with; empty when it has not run within a few seconds (it runs detached).
  std::string WaitForArgs() const {
    std::string args;
    for (int i = 0; i < 500 && args.empty(); ++i) {
      std::ifstream in(args_);
      std::getline(in, args, '\0');
      if (args.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return args;
  }

  bool Ran() const { return std::filesystem::exists(args_); }

 private:
  std::filesystem::path program_, args_;
  machine::testing::ScopedEnv path_;
};
