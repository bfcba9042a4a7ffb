// The extensions window in a process of its own that starts and ends as the program does: SIGTERM
// and SIGINT quit it, the windows are dumped on the way out (FW_WINDOW_DUMP), and the exit code is
// the program's. Not part of the program.
//   scan_until_quit VOLUME EXECUTABLE
// VOLUME is the boot volume; EXECUTABLE names the bundle whose tools folder holds the `file` that
// the scan runs.
#include <cstdlib>
#include <string>

#include "framework/Framework.h"
#include "framework/Runtime.h"
#include "framework/Testing.h"
#include "scans/SystemExtensionsWindow.h"
#include "support/ShowDriver.h"

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  setenv("MACSIM_ROOT", argv[1], 1);
  const std::string executable = argv[2];
  fw::Ref<fw::Application> app = StartShowDriver(argc, argv);
  fw::testing::SetExecutableFile(executable);
  fw::Runtime::Start([] { SystemExtensionsWindow::Instance(); });
  fw::Runtime::RunEventLoop();
  app = nullptr;
  return fw::Runtime::Shutdown();
}
