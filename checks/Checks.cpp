// The readiness checks of the main window. Each check writes its value label and its result bar
// once; the order of the two writes is part of each check (a check that raises half-way leaves the
// second control as it was: "?" and red).
#include <cmath>
#include <cstdint>
#include <limits>
#include <string_view>

#include "checks/MainWindow.h"
#include "common/Pictures.h"
#include "kit/LaunchServices.h"
#include "kit/OpenCL.h"
#include "kit/SystemInformation.h"

namespace {

// A measured double as a 32-bit integer: the fraction is dropped (toward zero), values beyond the
// Int32 range stay at its ends, and a value that is no number gives 0.
int32_t ToInt32(double value) {
  if (std::isnan(value)) return 0;
  if (value >= static_cast<double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
  if (value <= static_cast<double>(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}

}  // namespace

void MainWindow::Event_Open() { Test(); }

void MainWindow::Test() {
  TestCPU();
  Test64();
  TestHD();
  TestRAM();
  TestVRAM();
  TestCL();
  TestOS();
  TestAppStore();
  TestModell();
}

void MainWindow::TestCPU() {
  double hz = SystemInformationMBS::CPUSpeed();
  iCPU()->Text = "Intel " + fw::Format(hz / 1e9, "0.0") + " GHz";
  if (hz > 1800000000.0) {
    oCPU()->Backdrop = Anzeigebalken_grün();
  } else {
    oCPU()->Backdrop = Anzeigebalken_gelb();
  }
}

void MainWindow::TestHD() {
  double free = static_cast<double>(VolumeFreeSizeKBMBS(fw::Volume(0))) / 1000 / 1000;
  double total = static_cast<double>(VolumeSizeKBMBS(fw::Volume(0))) / 1000 / 1000;
  if (free >= 20) {
    oHD()->Backdrop = Anzeigebalken_grün();
  } else if (free >= 10) {
    oHD()->Backdrop = Anzeigebalken_gelb();
  } else {
    oHD()->Backdrop = Anzeigebalken_rot();
  }
  iHD()->Text = fw::Format(total, "0") + "/" + fw::Format(free, "0") + " GB";
}

void MainWindow::TestRAM() {
  int32_t mb = ToInt32(SystemInformationMBS::PhysicalRAM() / 1024 / 1024);
  if (mb >= 3000) {
    oRAM()->Backdrop = Anzeigebalken_grün();
  } else if (mb >= 2000) {
    oRAM()->Backdrop = Anzeigebalken_gelb();
  } else {
    oRAM()->Backdrop = Anzeigebalken_rot();
  }
  if (mb > 1200) {
    iRAM()->Text = fw::Format(static_cast<double>(mb) / 1024, "0.0") + " GB";
  } else {
    iRAM()->Text = fw::Format(mb, "0") + " MB";
  }
}

void MainWindow::TestVRAM() {
  int32_t mb = ToInt32(static_cast<double>(SystemInformationMBS::MacVRAMSize()) / 1024 / 1024);
  if (mb >= 240) {
    oVRAM()->Backdrop = Anzeigebalken_grün();
  } else if (mb >= 60) {
    oVRAM()->Backdrop = Anzeigebalken_gelb();
  } else {
    oVRAM()->Backdrop = Anzeigebalken_rot();
  }
  iVRAM()->Text = fw::Format(mb, "0") + " MB";
}

void MainWindow::TestOS() {
  int32_t major = 0;
  int32_t minor = 0;
  int32_t patch = 0;
  fw::System::Gestalt("sys1", major);
  fw::System::Gestalt("sys2", minor);
  fw::System::Gestalt("sys3", patch);
  iOS()->Text = fw::Str(int64_t{major}) + "." + fw::Str(int64_t{minor}) + "." + fw::Str(int64_t{patch});
  if (major >= 10 && minor >= 7) {
    oOS()->Backdrop = Anzeigebalken_grün();
  } else if (major >= 10 && minor == 6) {
    if (patch >= 6) {
      oOS()->Backdrop = Anzeigebalken_grün();
    } else {
      oOS()->Backdrop = Anzeigebalken_gelb();
    }
  } else {
    oOS()->Backdrop = Anzeigebalken_rot();
  }
}

void MainWindow::Test64() {
  if (is64bit()) {
    i64bit()->Text = "Ja";
    o64()->Backdrop = Anzeigebalken_grün();
  } else {
    i64bit()->Text = "Nein";
    o64()->Backdrop = Anzeigebalken_rot();
  }
}

bool MainWindow::is64bit() {
  try {
    fw::Ref<fw::MemoryBlock> mib = SystemControlNameToMIBMBS("hw.cpufamily");
    fw::Ref<fw::MemoryBlock> value = SystemControlMBS(mib);
    if (!value) return false;
    value->LittleEndian = true;
    int32_t family = value->Long(0);
    switch (family) {
      case 0x73D67300: return false;                    // Yonah
      case 0x426F69EF: return true;                     // Merom
      case 0x78EA4FBC: return true;                     // Penryn
      case 0x6B5A4CD2: return true;                     // Nehalem
      case 0x573B5EEC: return true;                     // Westmere
      case 0x5490B78C: return true;                     // Sandy Bridge
      default: break;
    }
    fw::System::DebugLog("Unknown CPU family: " + fw::Hex(family));
    return false;
  } catch (...) {
    return false;
  }
}

void MainWindow::TestCL() {
  std::vector<fw::Ref<CLDeviceMBS>> devices = OpenCLMBS::AllDevices(int64_t{4});  // kDeviceTypeGPU
  if (!devices.empty()) {
    iOpenCL()->Text = "Ja";
    oCL()->Backdrop = Anzeigebalken_grün();
  } else {
    iOpenCL()->Text = "Nein";
    oCL()->Backdrop = Anzeigebalken_gelb();
  }
}

void MainWindow::TestAppStore() {
  fw::Ref<fw::FolderItem> app = LaunchServicesFindApplicationForInfoMBS("", "com.apple.appstore", "");
  if (app) {
    iAppStore()->Text = "Installiert";
    oAppStore()->Backdrop = Anzeigebalken_grün();
  } else {
    oAppStore()->Backdrop = Anzeigebalken_rot();
    iAppStore()->Text = "Fehlt";
  }
}

void MainWindow::TestModell() {
  std::string model = SystemInformationMBS::MacModel();
  iModell()->Text = model;
  fw::System::DebugLog("Mac Modell: " + model);
  CheckModell(model);

  // Family, and the least major number that is new enough (0: always green, -1: always red).
  struct Family {
    const char* name;
    int32_t minimumMajor;
  };
  static const Family kFamilies[] = {
      {"MacBookPro", 3}, {"MacBookAir", 2}, {"iMac", 7},     {"MacBook", 3},
      {"MacMini", 3},    {"MacPro", 3},     {"RackMac", -1}, {"XServe", 0},
  };
  for (const Family& f : kFamilies) {
    if (!fw::Equals(ModelType, f.name)) continue;
    bool green = f.minimumMajor == 0 || (f.minimumMajor > 0 && ModelMajor >= f.minimumMajor);
    oModell()->Backdrop = green ? Anzeigebalken_grün() : Anzeigebalken_rot();
    return;
  }
  oModell()->Backdrop = Anzeigebalken_gelb();
}

void MainWindow::CheckModell(const std::string& model) {
  // The walk keeps its place: each character is read where the one before ended, never looked for again from the
  // start, so that a long identifier costs in proportion to its length.
  std::string_view rest = model;
  int n = fw::Len(model);
  for (int i = 1; i <= n; ++i) {
    std::string c = fw::Left(rest, 1);
    if (fw::Asc(c) >= fw::Asc("0") && fw::Asc(c) <= fw::Asc("9")) {
      ModelMajor = ToInt32(fw::Val(rest));
      for (int j = i + 1; j <= n; ++j) {
        rest.remove_prefix(c.size());
        c = fw::Left(rest, 1);
        if (fw::Equals(c, ",")) ModelMinor = ToInt32(fw::Val(rest.substr(c.size())));
        fw::YieldToBackgroundTask();
      }
      return;  // what follows the first digit is not part of the family
    }
    ModelType += c;
    rest.remove_prefix(c.size());
    fw::YieldToBackgroundTask();
  }
}
