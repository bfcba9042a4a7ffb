// Opens the extensions window on a volume of sample extensions and runs until it is ended: for
// looking at the window under Xvfb. Not part of the program. The volume goes when it ends.
#include "framework/Framework.h"
#include "framework/Testing.h"
#include "support/ShowDriver.h"
#include "scans/SystemExtensionsWindow.h"
#include "support/ExtensionVolume.h"

using namespace extvolume;

int main(int argc, char** argv) {
  fw::Ref<fw::Application> app = StartShowDriver(argc, argv);

  Volume volume;
  const std::string s = "System/Library/Extensions/", l = "Library/Extensions/";
  volume.Bundle(s + "UMTSModem.kext", "com.example.umtsmodem", Universal({kPPC, kI386}));
  volume.Bundle(s + "Scanner.kext/Plugins/ScannerUSB.kext", "com.example.scanner.usb", Universal({kPPC64, kPPC, kI386}));
  volume.Bundle(s + "Drucker.plugin.bundle", std::nullopt, Universal({kPPC, kI386}));
  volume.Bundle(s + "Audio.kext", "com.apple.driver.audio", Universal({kPPC, kI386}));
  volume.Bundle(s + "Netz.kext", "com.example.netz", Universal({kI386, kX86_64}));
  volume.Bundle(l + "Festplatte.kext", "com.example.festplatte", ThinI386());
  volume.Bundle(l + "Karte.bundle", "com.example.karte", ThinPPC());
  volume.Bundle(l + "Tablett.kext", "com.example.tablett", Universal({kPPC, kI386}));
  setenv("MACSIM_ROOT", volume.Root().c_str(), 1);

  SystemExtensionsWindow::Instance();
  fw::Runtime::RunEventLoop();
  return 0;
}
