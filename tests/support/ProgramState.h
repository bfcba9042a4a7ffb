// Puts back everything a test of the checks may have changed: windows, log capture, locale, the
// described Mac, the executable, the held pictures and the kit's bindings.
#pragma once

#include <optional>

#include "common/Pictures.h"
#include "framework/Testing.h"
#include "kit/Binding.h"
#include "machine/Machine.h"

inline void ResetProgramState() {
  fw::testing::ResetFramework();
  fw::testing::CaptureLog(false);
  fw::testing::SetLocale("");
  machine::SetProfileForTesting(std::nullopt);
  fw::testing::SetExecutableFile(std::nullopt);
  ResetPictureHolders();
  kit::UnbindAll();
}
