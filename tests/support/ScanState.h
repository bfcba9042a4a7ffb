// The state a test of the scan windows starts from.
#pragma once

#include <string>

#include "app/Startup.h"
#include "framework/Testing.h"
#include "kit/Binding.h"
#include "support/ProgramState.h"
#include "support/RecordingApp.h"

// A fresh start with the program's kit operations bound; the built bundle's pictures, and its tools
// folder (our `file`) first on the commands' PATH; an application that writes down every unhandled
// exception; dialogs answered by script and the log captured. Answers the application.
inline fw::Ref<RecordingApp> StartScanState() {
  ResetProgramState();
  kit::BindAll(ProgramKitOperations());
  fw::testing::SetExecutableFile(std::string(WENDRIK_BUNDLE) + "/Contents/MacOS/Wendrik");
  fw::Ref<RecordingApp> app = fw::New<RecordingApp>();
  fw::Application::Register(app);
  fw::testing::ScriptDialogAnswers({});
  fw::testing::CaptureLog(true);
  return app;
}
