/*
 * Reports the machine's CPU speed, RAM, video RAM, model and CPU family, each first from the
 * current Profile's value and otherwise from sysfs, procfs, sysconf or the cpuid instruction. The
 * functions named FromFiles and FromDrm take their paths as arguments, so their parsing can run
 * against other folders. Failures give 0, an empty string or nullopt rather than an error.
 * SysctlBytes answers only hw.cpufamily, giving the family's four bytes, least significant first.
 */
#include "machine/Machine.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <unistd.h>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
// cpuid exists only on x86; elsewhere CpuFamily gives nullopt unless the profile sets a value.
#define MACHINE_HAVE_CPUID 1
#else
#define MACHINE_HAVE_CPUID 0
#endif

#include "FileRead.h"

namespace machine {

namespace {

namespace fs = std::filesystem;
using internal::OverLimit;
using internal::ReadFileLimited;
using internal::Trim;

// Generous limits for the small sysfs/procfs files read here.
constexpr std::size_t kSysfsLimit = 64 * 1024;
// /proc/cpuinfo grows with the number of CPUs, so it gets a larger bound than the other files;
// Truncate keeps its first part.
constexpr std::size_t kCpuinfoLimit = 4 * 1024 * 1024;

// Accepts only a string made wholly of digits in base; for base 16 a leading 0x or 0X is dropped
// first, so "0x" alone is empty and fails, as does any value over 64 bits.
std::optional<uint64_t> ParseUnsigned(std::string_view s, int base) {
  if (base == 16 && s.size() >= 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) s.remove_prefix(2);
  if (s.empty()) return std::nullopt;
  uint64_t v = 0;
  const auto r = std::from_chars(s.data(), s.data() + s.size(), v, base);
  if (r.ec != std::errc{} || r.ptr != s.data() + s.size()) return std::nullopt;
  return v;
}

std::optional<std::string> ReadSmallFile(const std::string& path) {
  return ReadFileLimited(path, kSysfsLimit, OverLimit::Truncate);
}

// Size of one card's video memory, 0 when unknown.
int64_t CardVideoRam(const fs::path& device) {
  // A positive number in mem_info_vram_total is taken as the size directly; otherwise the size
  // comes from the device's resource ranges.
  if (const auto vram = ReadSmallFile((device / "mem_info_vram_total").string())) {
    if (const auto v = ParseUnsigned(Trim(*vram), 10); v && *v > 0) {
      return static_cast<int64_t>(std::min<uint64_t>(*v, std::numeric_limits<int64_t>::max()));
    }
  }

  const auto resource = ReadSmallFile((device / "resource").string());
  if (!resource) return 0;
  constexpr uint64_t kIoresourceMem = 0x200;
  constexpr uint64_t kIoresourcePrefetch = 0x2000;
  uint64_t largestPrefetch = 0;
  uint64_t largestMem = 0;
  std::string_view rest = *resource;
  // Each line of resource is read as start, end and flags in hex; lines with fewer than three
  // fields are skipped.
  while (!rest.empty()) {
    const auto eol = rest.find('\n');
    std::string_view line = Trim(rest.substr(0, eol));
    rest = eol == std::string_view::npos ? std::string_view{} : rest.substr(eol + 1);

    std::string_view fields[3];
    std::size_t count = 0;
    while (!line.empty() && count < 3) {
      const auto sp = line.find_first_of(" \t");
      fields[count++] = line.substr(0, sp);
      line = sp == std::string_view::npos ? std::string_view{} : Trim(line.substr(sp));
    }
    if (count < 3) continue;
    const auto start = ParseUnsigned(fields[0], 16);
    const auto end = ParseUnsigned(fields[1], 16);
    const auto flags = ParseUnsigned(fields[2], 16);
    // Ranges starting at 0, ending before their start, or with an unparsable field are skipped.
    if (!start || !end || !flags || *start == 0 || *end < *start) continue;
    if (!(*flags & kIoresourceMem)) continue;  // I/O port ranges are not memory
    const uint64_t size = *end - *start + 1;   // cannot wrap: start != 0
    if (*flags & kIoresourcePrefetch) largestPrefetch = std::max(largestPrefetch, size);
    largestMem = std::max(largestMem, size);
  }
  // The largest prefetchable memory range is preferred; without one, the largest memory range of
  // any kind is used. Ranges of 16 MiB and 256 MiB prefetchable plus 512 MiB plain give 256 MiB.
  const uint64_t best = largestPrefetch ? largestPrefetch : largestMem;
  return static_cast<int64_t>(std::min<uint64_t>(best, std::numeric_limits<int64_t>::max()));
}

// "card" alone is rejected by the size check, since at least one digit must follow.
bool IsCardName(const std::string& name) {
  // "card0" but not connector entries such as "card0-HDMI-A-1".
  if (name.size() <= 4 || name.compare(0, 4, "card") != 0) return false;
  return std::all_of(name.begin() + 4, name.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

// cpuinfo_max_freq is in kHz, so 3400000 gives 3.4e9 Hz. When it is missing or not a positive
// number, the first "cpu MHz" line of cpuinfo is used instead: "cpu MHz : 2400.000" gives 2.4e9.
// Neither gives 0.
double CpuSpeedHzFromFiles(const std::string& cpufreqMaxFreqFile, const std::string& cpuinfoFile) {
  if (const auto khz = ReadSmallFile(cpufreqMaxFreqFile)) {
    if (const auto v = ParseUnsigned(Trim(*khz), 10); v && *v > 0) return static_cast<double>(*v) * 1000.0;
  }
  if (const auto cpuinfo = ReadFileLimited(cpuinfoFile, kCpuinfoLimit, OverLimit::Truncate)) {
    std::string_view rest = *cpuinfo;
    while (!rest.empty()) {
      const auto eol = rest.find('\n');
      const std::string_view line = rest.substr(0, eol);
      rest = eol == std::string_view::npos ? std::string_view{} : rest.substr(eol + 1);
      const auto colon = line.find(':');
      // The key is trimmed, so keys padded with tabs before the colon still match.
      if (colon == std::string_view::npos || Trim(line.substr(0, colon)) != "cpu MHz") continue;
      const std::string_view value = Trim(line.substr(colon + 1));
      double mhz = 0;
      const auto r = std::from_chars(value.data(), value.data() + value.size(), mhz);
      if (r.ec == std::errc{} && r.ptr == value.data() + value.size() && std::isfinite(mhz) && mhz > 0) {
        return mhz * 1e6;
      }
      break;  // only the first entry counts
    }
  }
  return 0;
}

double CpuSpeedHz() {
  // A profile value replaces the measurement entirely; the files are not read.
  if (const auto hz = Profile::Current().AcceptedDouble("cpu_hz")) return *hz;
  return CpuSpeedHzFromFiles("/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq", "/proc/cpuinfo");
}

double PhysicalRamBytes() {
  if (const auto bytes = Profile::Current().AcceptedDouble("ram_bytes")) return *bytes;
  const long pages = ::sysconf(_SC_PHYS_PAGES);
  const long pageSize = ::sysconf(_SC_PAGE_SIZE);
  // When sysconf gives -1 or 0 for either value, the RAM size is reported as 0.
  if (pages <= 0 || pageSize <= 0) return 0;
  return static_cast<double>(pages) * static_cast<double>(pageSize);
}

int64_t VideoRamBytesFromDrm(const std::string& drmClassDir) {
  std::error_code ec;
  fs::directory_iterator it(drmClassDir, ec);
  if (ec) return 0;
  int64_t best = 0;
  // The largest card's video memory is reported, not the sum over all cards.
  for (const fs::directory_iterator end; it != end; it.increment(ec)) {
    if (ec) break;
    const std::string name = it->path().filename().string();
    if (!IsCardName(name)) continue;
    const fs::path device = it->path() / "device";
    const auto cls = ReadSmallFile((device / "class").string());
    // Only devices whose class file starts with 0x03 count; other entries with a card name are
    // skipped.
    if (!cls || !Trim(*cls).starts_with("0x03")) continue;
    best = std::max(best, CardVideoRam(device));
  }
  return best;
}

int64_t VideoRamBytes() {
  if (const auto v = Profile::Current().AcceptedInt("vram_bytes")) return *v;
  return VideoRamBytesFromDrm("/sys/class/drm");
}

std::string ModelIdentifier() {
  if (auto model = Profile::Current().Get("model")) return *std::move(model);
  if (const auto name = ReadSmallFile("/sys/class/dmi/id/product_name")) return std::string(Trim(*name));
  return {};
}

// Extended family is added only when the base family is 0xF, and extended model is prepended only
// for base families 6 and 0xF. For eax 0x000306A9: base model 0xA, family 6, extended model 3, so
// model 0x3A.
CpuSignature DecodeCpuSignature(uint32_t leaf1Eax) {
  const unsigned baseModel = (leaf1Eax >> 4) & 0xF;
  const unsigned baseFamily = (leaf1Eax >> 8) & 0xF;
  const unsigned extModel = (leaf1Eax >> 16) & 0xF;
  const unsigned extFamily = (leaf1Eax >> 20) & 0xFF;
  CpuSignature sig;
  sig.family = baseFamily == 0xF ? baseFamily + extFamily : baseFamily;
  sig.model = (baseFamily == 0x6 || baseFamily == 0xF) ? baseModel + (extModel << 4) : baseModel;
  return sig;
}

// Nonzero only for that vendor and family 6; any model not listed, newer ones included, gives 0.
uint32_t CpuFamilyFor(std::string_view vendor, unsigned displayFamily, unsigned displayModel) {
  if (vendor != "GenuineIntel" || displayFamily != 6) return 0;
  switch (displayModel) {
    case 0x0E: return 0x73D67300;  // Yonah
    case 0x0F: return 0x426F69EF;  // Merom
    case 0x17: case 0x1D: return 0x78EA4FBC;  // Penryn
    case 0x1A: case 0x1E: case 0x1F: case 0x2E: return 0x6B5A4CD2;  // Nehalem
    case 0x25: case 0x2C: case 0x2F: return 0x573B5EEC;  // Westmere
    case 0x2A: case 0x2D: return 0x5490B78C;  // Sandy Bridge
    case 0x3A: case 0x3E: return 0x1F65E835;  // Ivy Bridge
    case 0x3C: case 0x3F: case 0x45: case 0x46: return 0x10B282DC;  // Haswell
    case 0x3D: case 0x47: case 0x4F: case 0x56: return 0x582ED09C;  // Broadwell
    case 0x4E: case 0x5E: case 0x55: return 0x37FC219F;  // Skylake
    case 0x8E: case 0x9E: return 0x0F817246;  // Kaby Lake
    case 0x7D: case 0x7E: return 0x38435547;  // Ice Lake
    case 0xA5: case 0xA6: return 0x1CF8A03E;  // Comet Lake
    default: return 0;
  }
}

std::optional<uint32_t> CpuFamily() {
  // The profile's integer is cast to 32 bits.
  if (const auto v = Profile::Current().AcceptedInt("cpufamily")) return static_cast<uint32_t>(*v);
#if MACHINE_HAVE_CPUID
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  // Leaf 0 gives the highest supported leaf in eax and the vendor string across ebx, edx and ecx,
  // in that order.
  if (!__get_cpuid(0, &eax, &ebx, &ecx, &edx)) return std::nullopt;
  const unsigned maxLeaf = eax;
  char vendor[12];
  std::memcpy(vendor, &ebx, 4);
  std::memcpy(vendor + 4, &edx, 4);
  std::memcpy(vendor + 8, &ecx, 4);
  // A CPU without leaf 1 gives 0, an unknown family; nullopt is kept for having no cpuid at all.
  if (maxLeaf < 1 || !__get_cpuid(1, &eax, &ebx, &ecx, &edx)) return 0u;
  const CpuSignature sig = DecodeCpuSignature(eax);
  // The vendor bytes carry no NUL, so they are viewed with their 12-byte size.
  return CpuFamilyFor(std::string_view(vendor, sizeof vendor), sig.family, sig.model);
#else
  return std::nullopt;
#endif
}

std::optional<std::vector<uint8_t>> SysctlBytes(std::string_view name) {
  if (name != "hw.cpufamily") return std::nullopt;
  const auto family = CpuFamily();
  if (!family) return std::nullopt;
  const uint32_t v = *family;
  // The bytes are least significant first whatever the host's order: family 0x11223344 gives 44 33
  // 22 11.
  return std::vector<uint8_t>{static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
                              static_cast<uint8_t>(v >> 24)};
}

}  // namespace machine
