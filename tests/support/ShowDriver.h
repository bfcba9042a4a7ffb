// The start of a driver that opens one of the program's windows on its own, for looking at it on a
// display: the framework, the built bundle's executable and plug-ins, the application and its menu bar.
// `argc` is held by the framework for the life of the process, as Qt asks.
#pragma once

#include "app/MenuBar1.h"
#include "app/Startup.h"
#include "framework/Framework.h"
#include "framework/Runtime.h"
#include "framework/Testing.h"
#include "kit/Binding.h"

// Keep the application it answers for as long as the driver runs.
[[nodiscard]] inline fw::Ref<fw::Application> StartShowDriver(int& argc, char** argv) {
  fw::Runtime::Initialise(argc, argv);
  fw::testing::SetExecutableFile(WENDRIK_BUNDLE "/Contents/MacOS/Wendrik");
  kit::LoadPlugIns(WENDRIK_BUNDLE "/Contents/PlugIns");
  kit::BindAll(ProgramKitOperations());
  fw::Ref<fw::Application> app = fw::New<fw::Application>();
  app->MenuBar = MenuBar1::Instance();
  fw::Application::Register(app);
  return app;
}
