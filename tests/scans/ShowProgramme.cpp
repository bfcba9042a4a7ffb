// Opens the PowerPC scan window on a volume of a few applications made for the purpose, as the
// main window's button would, and runs until it is ended: for looking at the window under Xvfb.
// Not part of the program.
//   show_programme            the window at its own size
//   show_programme 900        widened to 900 pixels once the scan is idle
#include <cstdio>
#include <cstdlib>
#include <string>

#include "framework/Framework.h"
#include "framework/Testing.h"
#include "support/ShowDriver.h"
#include "scans/Programme.h"
#include "support/AppVolume.h"
#include "support/Icns.h"

namespace {

struct Sample {
  const char* rel;
  std::string (*executable)();
  uint32_t colour;  // 0: no icon of its own
};

const Sample kSamples[] = {
    {"Applications/Schreibwerk 6.app", &appvolume::PPC, 0x3366CC},
    {"Applications/Bildwerk 2.app", &appvolume::PPCAndX86_64, 0x2E8B57},
    {"Applications/Büro 2004/Textwerk.app", &appvolume::PPC, 0x1F4E99},
    {"Applications/Büro 2004/Tabellen.app", &appvolume::PPC, 0x1E7B34},
    {"Applications/Büro 2004/Vortrag.app", &appvolume::PPC, 0xC0504D},
    {"Applications/Spiele/Inselrätsel.app", &appvolume::PPC, 0},
    {"Applications/Textverarbeitung.app", &appvolume::PPCAndI386, 0x808080},
    {"Applications/Netzblick.app", &appvolume::X86_64, 0x3399FF},
    {"Applications/Dienstprogramme/Alter Treiber.app/Contents/Helpers/Druckhilfe.app", &appvolume::PPC, 0xE0A020},
};

}  // namespace

int main(int argc, char** argv) {
  const int width = argc > 1 ? std::atoi(argv[1]) : 0;
  appvolume::Volume volume;
  for (const Sample& s : kSamples) {
    const std::string path = volume.Path(s.rel);
    appvolume::WriteInfo(path, "exec", s.colour ? "App.icns" : "");
    machine::testing::WriteFile(path + "/Contents/MacOS/exec", s.executable());
    if (s.colour)
      machine::testing::WriteFile(path + "/Contents/Resources/App.icns", icns::Icns({{16, s.colour}, {32, s.colour}}));
  }
  setenv("MACSIM_ROOT", volume.Root().c_str(), 1);

  fw::Ref<fw::Application> app = StartShowDriver(argc, argv);

  fw::Ref<Programme> w = Programme::Instance();
  if (width > 0) {
    fw::testing::WaitFor([&] { return w->Timer1()->Mode == 0 && w->barMaximum > 0; }, 10000);
    w->Width = width;
  }
  fw::Runtime::RunEventLoop();
  return 0;
}
