// Test entry: the framework's run time on Qt's offscreen platform, no display needed.
#include <gtest/gtest.h>

#include <cstdlib>

#include "framework/Runtime.h"

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  ::testing::InitGoogleTest(&argc, argv);
  fw::Runtime::Initialise(argc, argv);
  return RUN_ALL_TESTS();
}
