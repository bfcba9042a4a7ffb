// System information on Linux: processor clock, memory, video memory, model identifier, volume
// sizes and sysctl values, each from the machine probes (and so from a described Mac when one is
// set).
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "../PluginSupport.h"
#include "framework/FolderItem.h"
#include "framework/MemoryBlock.h"
#include "kit/Binding.h"
#include "kit/Declarations.h"
#include "machine/Machine.h"

namespace {

using fw::MemoryBlock;
using fw::Ref;
using kit::plugin::Guarded;

double CPUSpeed() {
  return Guarded(0.0, [] { return machine::CpuSpeedHz(); });
}

double PhysicalRAM() {
  return Guarded(0.0, [] { return machine::PhysicalRamBytes(); });
}

int64_t MacVRAMSize() {
  return Guarded(int64_t{0}, [] { return machine::VideoRamBytes(); });
}

std::string MacModel() {
  return Guarded(std::string(), [] { return machine::ModelIdentifier(); });
}

int64_t VolumeSizeKB(const fw::FolderItem& item) {
  return Guarded(int64_t{0}, [&] { return machine::VolumeSizeKB(item.NativePath()); });
}

int64_t VolumeFreeSizeKB(const fw::FolderItem& item) {
  return Guarded(int64_t{0}, [&] { return machine::VolumeFreeKB(item.NativePath()); });
}

// A sysctl path. The Mac's numeric path has no meaning here, so a path is the tag "MIB", a zero
// byte, then the name's bytes: SystemControlMBS reads the name back from it.
constexpr uint8_t kMibTag[] = {'M', 'I', 'B', 0};

// The names the machine probes answer (machine::SysctlBytes).
constexpr std::string_view kKnownNames[] = {"hw.cpufamily"};

// The path of a known name; nil for a name this system has no value for, as the Mac answers an
// unknown name with an error.
Ref<MemoryBlock> SystemControlNameToMIB(const std::string& name) {
  return Guarded(Ref<MemoryBlock>(), [&]() -> Ref<MemoryBlock> {
    bool known = false;
    for (std::string_view k : kKnownNames) known = known || k == name;
    if (!known) return nullptr;
    std::vector<uint8_t> bytes(std::begin(kMibTag), std::end(kMibTag));
    bytes.insert(bytes.end(), name.begin(), name.end());
    return fw::New<MemoryBlock>(std::move(bytes));
  });
}

// The value at a path as raw bytes (hw.cpufamily: four bytes, little-endian); nil for a nil path,
// a block that is no path of ours, or a value that cannot be read.
Ref<MemoryBlock> SystemControl(const Ref<MemoryBlock>& mib) {
  return Guarded(Ref<MemoryBlock>(), [&]() -> Ref<MemoryBlock> {
    if (!mib) return nullptr;
    const std::vector<uint8_t>& bytes = mib->Bytes();
    constexpr size_t kTagSize = sizeof kMibTag;
    if (bytes.size() <= kTagSize || !std::equal(std::begin(kMibTag), std::end(kMibTag), bytes.begin())) return nullptr;
    const std::string name(bytes.begin() + kTagSize, bytes.end());
    auto value = machine::SysctlBytes(name);
    if (!value) return nullptr;
    return fw::New<MemoryBlock>(std::move(*value));
  });
}

const KitExport kExports[] = {
    kit::Export(kit::decl::kCPUSpeed, &CPUSpeed),
    kit::Export(kit::decl::kPhysicalRAM, &PhysicalRAM),
    kit::Export(kit::decl::kMacVRAMSize, &MacVRAMSize),
    kit::Export(kit::decl::kMacModel, &MacModel),
    kit::Export(kit::decl::kVolumeSizeKB, &VolumeSizeKB),
    kit::Export(kit::decl::kVolumeFreeSizeKB, &VolumeFreeSizeKB),
    kit::Export(kit::decl::kSystemControlNameToMIB, &SystemControlNameToMIB),
    kit::Export(kit::decl::kSystemControl, &SystemControl),
};

}  // namespace

WENDRIK_KIT_PUBLISH(kExports)
