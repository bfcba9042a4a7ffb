// System information, volume sizes and sysctl values, as the kit answers them.
#pragma once

#include <cstdint>
#include <string>

#include "framework/FolderItem.h"
#include "framework/MemoryBlock.h"

namespace kit {

struct SystemInformationMBS {
  static double CPUSpeed();     // Hz
  static double PhysicalRAM();  // bytes
  static int64_t MacVRAMSize(); // bytes
  static std::string MacModel();
};

// Size and free space of the item's volume in KB; a nil item raises NilObjectException.
int64_t VolumeSizeKBMBS(const fw::Ref<fw::FolderItem>& item);
int64_t VolumeFreeSizeKBMBS(const fw::Ref<fw::FolderItem>& item);

// A sysctl name gives its numeric path; the path gives the value's bytes, nil when unreadable.
fw::Ref<fw::MemoryBlock> SystemControlNameToMIBMBS(const std::string& name);
fw::Ref<fw::MemoryBlock> SystemControlMBS(const fw::Ref<fw::MemoryBlock>& mib);

}  // namespace kit

using kit::SystemControlMBS;
using kit::SystemControlNameToMIBMBS;
using kit::SystemInformationMBS;
using kit::VolumeFreeSizeKBMBS;
using kit::VolumeSizeKBMBS;
