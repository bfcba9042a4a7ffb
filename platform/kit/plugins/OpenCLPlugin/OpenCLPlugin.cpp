// OpenCL devices on Linux: the bundle's helper (Contents/MacOS/WendrikOpenCL) asks the system's ICD
// loader in a process of its own, started as soon as the plug-in is loaded. No helper, no loader, no
// platform, no matching device, an OpenCL error or a helper that fails all give the empty array.
#include <cstdint>
#include <vector>

#include "../PluginSupport.h"
#include "framework/Application.h"
#include "framework/FolderItem.h"
#include "kit/Binding.h"
#include "kit/Declarations.h"
#include "kit/OpenCL.h"
#include "machine/Machine.h"

namespace {

using Devices = std::vector<fw::Ref<kit::CLDeviceMBS>>;

// The devices whose type matches the mask (2 CPU, 4 GPU, 8 accelerator; bits combine). The mask's
// bits go to OpenCL as they are, so -1 asks for every type.
Devices AllDevices(int64_t deviceType) {
  return kit::plugin::Guarded(Devices(), [&] {
    Devices out;
    for (const machine::OpenCLDevice& d : machine::OpenCLDevices(static_cast<uint64_t>(deviceType))) {
      fw::Ref<kit::CLDeviceMBS> device = fw::New<kit::CLDeviceMBS>();
      device->Name = d.name;
      device->Vendor = d.vendor;
      device->DeviceType = static_cast<int64_t>(d.type);
      out.push_back(device);
    }
    return out;
  });
}

// Starts the helper beside the program's executable, so that it works while the windows are built.
void StartHelper() {
  try {
    fw::Ref<fw::FolderItem> executable = fw::ExecutableFile();
    fw::Ref<fw::FolderItem> folder = executable ? executable->Parent() : nullptr;
    if (folder) machine::StartOpenCLHelper(folder->Child("WendrikOpenCL")->NativePath());
  } catch (const fw::RuntimeException&) {
    // Without the bundle's folders there is no helper: no devices.
  }
}

const KitExport kExports[] = {
    kit::Export(kit::decl::kOpenCLAllDevices, &AllDevices),
};

}  // namespace

WENDRIK_KIT_PUBLISH(kExports)
WENDRIK_KIT_START(StartHelper)
