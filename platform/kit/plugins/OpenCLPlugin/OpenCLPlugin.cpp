// OpenCL devices on Linux: the system's ICD loader, opened at run time. No loader, no platform, no
// matching device or an OpenCL error all give the empty array.
#include <cstdint>
#include <vector>

#include "../PluginSupport.h"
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

const KitExport kExports[] = {
    {kit::decl::kOpenCLAllDevices, reinterpret_cast<void*>(&AllDevices)},
};

}  // namespace

WENDRIK_KIT_PUBLISH(kExports)
