// The process entry: the framework's run time, then Main, which runs until the program quits.
#include "app/Startup.h"
#include "framework/Runtime.h"

int main(int argc, char** argv) {
  fw::Runtime::Initialise(argc, argv);
  Main();
  ReleaseModuleHolders();
  return fw::Runtime::Shutdown();
}
