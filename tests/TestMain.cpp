// Test entry: the framework's run time on Qt's offscreen platform, no display needed.
#include <gtest/gtest.h>

#include <cstdlib>

#include "framework/Runtime.h"
#include "support/InertServices.h"

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  // No test reaches the network beyond this machine, nor does a program it starts.
  setenv("FW_LOOPBACK_ONLY", "1", 1);
  ::testing::InitGoogleTest(&argc, argv);
  fw::Runtime::Initialise(argc, argv);
  PublishInertServices();
  const int failed = RUN_ALL_TESTS();
  // The native application goes before the process's exit handlers run, as in the program: a web
  // engine still running then would race them.
  fw::Runtime::Shutdown();
  return failed;
}
