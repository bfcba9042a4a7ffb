// The state a test of the program starts from, and puts back afterwards.
#pragma once

#include <optional>
#include <string>

#include "common/Pictures.h"
#include "framework/Testing.h"
#include "kit/Binding.h"
#include "machine/Machine.h"

// A fresh start: no windows, no held pictures, the built bundle's executable, the log captured.
inline void StartProgramState() {
  fw::testing::ResetFramework();
  ResetPictureHolders();
  fw::testing::SetExecutableFile(std::string(WENDRIK_BUNDLE) + "/Contents/MacOS/Wendrik");
  fw::testing::CaptureLog(true);
}

// Puts back everything a test of the checks may have changed: windows, log capture, locale, the
// described Mac, the executable, the held pictures and the kit's bindings.
inline void ResetProgramState() {
  fw::testing::ResetFramework();
  fw::testing::CaptureLog(false);
  fw::testing::SetLocale("");
  machine::SetProfileForTesting(std::nullopt);
  fw::testing::SetExecutableFile(std::nullopt);
  ResetPictureHolders();
  kit::UnbindAll();
}
