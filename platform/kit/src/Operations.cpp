// The program's side of the kit operations: each call goes through the table of entry points.
#include "kit/Binding.h"
#include "kit/Declarations.h"
#include "kit/LaunchServices.h"
#include "kit/OpenCL.h"
#include "kit/SystemInformation.h"

namespace kit {

// The plug-in answers 0.0 instead of failing when anything but a framework exception goes wrong;
// the other three getters answer 0 or an empty string in the same way.
double SystemInformationMBS::CPUSpeed() { return decl::kCPUSpeed(); }
double SystemInformationMBS::PhysicalRAM() { return decl::kPhysicalRAM(); }
int64_t SystemInformationMBS::MacVRAMSize() { return decl::kMacVRAMSize(); }
std::string SystemInformationMBS::MacModel() { return decl::kMacModel(); }

int64_t VolumeSizeKBMBS(const fw::Ref<fw::FolderItem>& item) {
  fw::FolderItem& volume = *item;  // a nil item raises here
  return decl::kVolumeSizeKB(volume);
}

int64_t VolumeFreeSizeKBMBS(const fw::Ref<fw::FolderItem>& item) {
  fw::FolderItem& volume = *item;
  return decl::kVolumeFreeSizeKB(volume);
}

// Only names the plug-in knows give a block, and hw.cpufamily is the only one; any other name
// gives nil.
fw::Ref<fw::MemoryBlock> SystemControlNameToMIBMBS(const std::string& name) {
  return decl::kSystemControlNameToMIB(name);
}

fw::Ref<fw::MemoryBlock> SystemControlMBS(const fw::Ref<fw::MemoryBlock>& mib) {
  // A nil block, or one that does not start with the plug-in's tag, answers nil.
  return decl::kSystemControl(mib);
}

std::vector<fw::Ref<CLDeviceMBS>> OpenCLMBS::AllDevices(int64_t deviceType) {
  // The mask's bits reach OpenCL unchanged: 4 asks for GPUs and -1 for every type.
  return decl::kOpenCLAllDevices(deviceType);
}

fw::Ref<fw::FolderItem> LaunchServicesFindApplicationForInfoMBS(const std::string& creator,
                                                                const std::string& bundleID,
                                                                const std::string& name) {
  using Fn = fw::Ref<fw::FolderItem> (*)(const std::string&, const std::string&, const std::string&);
  // The plug-in ignores creator and name and matches bundleID ignoring case, so a lookup without
  // bundleID finds nothing.
  return decl::kFindApplicationForInfo(creator, bundleID, name);
}

}  // namespace kit
