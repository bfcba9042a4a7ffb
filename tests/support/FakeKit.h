// Fake entry points for the kit's system-information operations: a described Mac in memory.
#pragma once

#include <string>
#include <vector>

#include "framework/FolderItem.h"
#include "framework/MemoryBlock.h"
#include "kit/Binding.h"
#include "kit/Declarations.h"
#include "kit/OpenCL.h"

// The values the fakes answer with. Install copies a FakeMac into the single Current() instance,
// and every fake reads Current() each time it is called, so a test can change a field after
// Install and the next call sees the new value.
struct FakeMac {
  // In hertz (2.3 GHz). ramBytes is 4 GiB, 4294967296 bytes, and vramBytes is 512 MiB, 536870912
  // bytes.
  double cpuHz = 2.3e9;
  double ramBytes = 4.0 * 1024 * 1024 * 1024;
  int64_t vramBytes = int64_t{512} * 1024 * 1024;
  std::string model = "MacBookPro8,1";
  // Both disk sizes are in kilobytes and ignore which folder item is asked about.
  int64_t diskTotalKB = 500000000;
  int64_t diskFreeKB = 123000000;
  bool hasCpuFamily = true;
  // Stored with SetLong as the 4-byte block the system-control fake returns; hasCpuFamily false
  // makes that fake return null instead.
  int32_t cpuFamily = 0x5490B78C;
  // How many OpenCL device objects the device list holds; zero gives an empty list.
  int openclGpus = 1;
  // False makes the application lookup return null instead of the App Store folder item.
  bool appStore = true;
  // True makes the free-size fake throw NilObjectException; the total size is unaffected.
  bool diskRaises = false;

  // A function-local static, created on first use and shared by all fakes for the rest of the run.
  static FakeMac& Current();
  // Publishes and binds every fake, so that start-up's own binding finds them too.
  static void Install();
  static void Install(const FakeMac& mac);
};

inline FakeMac& FakeMac::Current() {
  static FakeMac mac;
  return mac;
}

// Installs with every field at its default.
inline void FakeMac::Install() { Install(FakeMac{}); }

inline void FakeMac::Install(const FakeMac& mac) {
  {
    // Assigned on every Install, while the export table below is built only on the first call.
    Current() = mac;
    // static so the table outlives the call. Each lambda captures nothing, and the unary + turns
    // it into a plain function pointer.
    static const KitExport exports[] = {
        kit::Export(kit::decl::kCPUSpeed, +[] { return Current().cpuHz; }),
        kit::Export(kit::decl::kPhysicalRAM, +[] { return Current().ramBytes; }),
        kit::Export(kit::decl::kMacVRAMSize, +[] { return Current().vramBytes; }),
        kit::Export(kit::decl::kMacModel, +[] { return Current().model; }),
        kit::Export(kit::decl::kVolumeSizeKB, +[](const fw::FolderItem&) { return Current().diskTotalKB; }),
        kit::Export(kit::decl::kVolumeFreeSizeKB, +[](const fw::FolderItem&) {
           if (Current().diskRaises) throw fw::NilObjectException("no volume");
           return Current().diskFreeKB;
         }),
        kit::Export(kit::decl::kSystemControlNameToMIB, +[](const std::string& name) {
           // The name's characters become the block's bytes, so a 12-character name gives a
           // 12-byte block; the system-control fake ignores that block.
           return fw::New<fw::MemoryBlock>(std::vector<uint8_t>(name.begin(), name.end()));
         }),
        kit::Export(kit::decl::kSystemControl, +[](const fw::Ref<fw::MemoryBlock>&) -> fw::Ref<fw::MemoryBlock> {
           if (!Current().hasCpuFamily) return nullptr;
           auto m = fw::New<fw::MemoryBlock>(4);
           m->SetLong(0, Current().cpuFamily);
           return m;
         }),
        kit::Export(kit::decl::kOpenCLAllDevices, +[](int64_t) {
           std::vector<fw::Ref<kit::CLDeviceMBS>> devices;
           for (int i = 0; i < Current().openclGpus; ++i) devices.push_back(fw::New<kit::CLDeviceMBS>());
           return devices;
         }),
        kit::Export(kit::decl::kFindApplicationForInfo,
         +[](const std::string&, const std::string&, const std::string&) -> fw::Ref<fw::FolderItem> {
           return Current().appStore ? fw::FolderItem::FromNativePath("/Applications/App Store.app") : nullptr;
         }),
    };
    // Registers all exports, with the count taken from the array's size, then binds each
    // declaration to its entry directly.
    kit::RegisterExports(exports, sizeof exports / sizeof exports[0]);
    for (const auto& e : exports) kit::BindEntry(e.declaration, e.entry);
  }
}
