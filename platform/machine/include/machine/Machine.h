// Machine facts for the Linux platform layer.
//
// Every question the program asks about "the Mac" is answered here, either from this Linux machine or from a
// described Mac. A described Mac is a small text file named by $MACSIM_MACHINE (see Profile); its boot volume is the
// folder named by $MACSIM_ROOT (see BootVolumeRoot). A key present in the description always wins over the value read
// from this machine; a key that is absent, or whose value does not parse, falls back to this machine.
//
// Nothing in here throws on bad input or missing files: each function answers with an empty/zero/nullopt result.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace machine {

// A described Mac: "key = value" lines.
//  - blank lines and lines whose first non-blank character is '#' are ignored;
//  - a line is split at its first '=', key and value are trimmed of surrounding whitespace;
//  - lines without '=' or with an empty key are ignored; an empty value is kept (as "");
//  - keys are case-sensitive and unknown keys are kept; when a key repeats, the last line wins.
// Known keys: model, cpufamily, cpu_hz, ram_bytes, vram_bytes, os_version, opencl_gpus, disk_total_kb, disk_free_kb.
class Profile {
 public:
  Profile() = default;

  static Profile FromText(std::string_view text);
  // A missing, unreadable or non-regular file, or one larger than 1 MiB, gives an empty profile.
  static Profile FromFile(const std::string& path);
  // The described Mac in the file at `path`, as Current() reads $MACSIM_MACHINE: FromFile, and one log line for a file
  // that cannot be read and one for each known key whose value is rejected, naming the file or the key and why.
  static Profile Load(const std::string& path);
  // The profile named by $MACSIM_MACHINE, read once on first use with Load (thread-safe); empty when the variable is
  // unset or empty. While a profile installed with SetProfileForTesting is active, that one is returned instead.
  static const Profile& Current();

  std::optional<std::string> Get(std::string_view key) const;
  // Whole value must be a number: optional sign and decimal digits, or "0x"/"0X" and hex digits (no sign).
  // Anything else, or a value outside int64_t, gives nullopt.
  std::optional<int64_t> GetInt(std::string_view key) const;
  // Whatever GetInt accepts, or a finite decimal floating-point number ("2.4e9", "1.5"); otherwise nullopt.
  std::optional<double> GetDouble(std::string_view key) const;

  // The value of a known numeric key when its rule accepts it, else nullopt (and this machine's reading is used):
  //   cpu_hz, ram_bytes                        a number >= 0 (GetDouble)
  //   vram_bytes, disk_total_kb, disk_free_kb  a whole number >= 0 (GetInt)
  //   cpufamily                                a whole number 0..0xFFFFFFFF
  //   opencl_gpus                              a whole number 0..64
  // os_version is accepted when it begins with a number; model always is.
  std::optional<int64_t> AcceptedInt(std::string_view key) const;
  std::optional<double> AcceptedDouble(std::string_view key) const;
  // Why the value of a known key is rejected ("is not a number", "is negative", "is above 64", ...); nullopt when it
  // is accepted, absent, or the key is unknown.
  std::optional<std::string> Rejection(std::string_view key) const;

  bool Empty() const { return values_.empty(); }

 private:
  std::map<std::string, std::string, std::less<>> values_;
};

// Test hook: make `profile` the answer of Profile::Current() (and so of every query below) until called again;
// nullopt returns to the $MACSIM_MACHINE profile. References handed out earlier by Current() stay valid.
void SetProfileForTesting(std::optional<Profile> profile);

// Test hook: the platform's log lines (see Profile::Load) go to `sink` instead of the system log and standard error,
// until called again with an empty function.
void SetLogForTesting(std::function<void(const std::string&)> sink);

// A log line as the system log and standard error show it: control characters escaped, so that a line can neither
// change a terminal nor hide its own end. A backslash reads "\\", line feed, carriage return and tab "\n", "\r",
// "\t", any other control character (C0, DEL, and C1 as UTF-8 encodes it) and every byte that is not part of
// well-formed UTF-8 "\xHH" per byte. Well-formed UTF-8 text is kept as it is.
std::string EscapedForLog(std::string_view text);

// The boot volume's root folder: $MACSIM_ROOT if set and non-empty, else "/"; absolute (a relative folder is taken
// from the current folder) and lexically normalised, without trailing slashes except for "/" itself. Read on every
// call. The first call in a process that finds a $MACSIM_ROOT that cannot be the volume logs one line naming it and
// why (BootVolumeProblem); the volume then reads as empty.
std::string BootVolumeRoot();
// Sets $MACSIM_ROOT to its absolute form (BootVolumeRoot), so that a relative folder names the same volume whatever
// the process's current folder later becomes, in the process and in the commands it starts. A program calls it once
// as it starts, before any thread; unset or empty, the variable is left alone.
void SettleBootVolumeRoot();
// Why `root` cannot be the boot volume: the system's error for it ("No such file or directory", ...) or "is not a
// folder"; nullopt when it is a folder (links followed).
std::optional<std::string> BootVolumeProblem(const std::string& root);

// Processor clock in Hz: profile cpu_hz, else cpu0's cpuinfo_max_freq (kHz) from cpufreq, else the first "cpu MHz"
// of /proc/cpuinfo, else 0.
double CpuSpeedHz();
// The same without the profile, reading the two given files (cpufreq max-frequency file, cpuinfo file).
double CpuSpeedHzFromFiles(const std::string& cpufreqMaxFreqFile, const std::string& cpuinfoFile);

// Physical memory in bytes: profile ram_bytes, else sysconf(_SC_PHYS_PAGES) * sysconf(_SC_PAGE_SIZE), else 0.
double PhysicalRamBytes();

// Video memory in bytes: profile vram_bytes (when >= 0), else VideoRamBytesFromDrm("/sys/class/drm").
int64_t VideoRamBytes();
// Looks at each <drmClassDir>/card<N> whose device/class starts with 0x03 (display controller). Per card the size is
// device/mem_info_vram_total when that is positive (amdgpu), else the largest prefetchable memory BAR of
// device/resource, else the largest memory BAR. The answer is the largest over all cards, 0 when none.
int64_t VideoRamBytesFromDrm(const std::string& drmClassDir);

// Model identifier: profile model, else /sys/class/dmi/id/product_name trimmed, else "".
std::string ModelIdentifier();

// CPU family/model as shown to users, decoded from CPUID leaf 1 EAX: family = base family, plus extended family when
// base is 0xF; model = base model, plus (extended model << 4) when base family is 6 or 0xF.
struct CpuSignature {
  unsigned family = 0;
  unsigned model = 0;
};
CpuSignature DecodeCpuSignature(uint32_t leaf1Eax);

// The value the Mac kernel reports as hw.cpufamily for an Intel family 6 processor, 0 for anything it does not know.
uint32_t CpuFamilyFor(std::string_view vendor, unsigned displayFamily, unsigned displayModel);
// Profile cpufamily (when it fits in 32 bits), else CPUID through CpuFamilyFor. nullopt only when there is no
// profile value and CPUID is unavailable (not x86).
std::optional<uint32_t> CpuFamily();
// sysctl by name, as raw bytes. Only "hw.cpufamily" is known: 4 bytes, little-endian. Anything else: nullopt.
std::optional<std::vector<uint8_t>> SysctlBytes(std::string_view name);

// Size and free space in KB (1024-byte units) of the volume holding `path` (statvfs: f_blocks and f_bavail times
// f_frsize). When `path` exists and lies inside BootVolumeRoot() (decided on the absolute, lexically normalised
// paths), profile disk_total_kb / disk_free_kb answer instead (when >= 0). A path that cannot be examined gives 0.
int64_t VolumeSizeKB(const std::string& path);
int64_t VolumeFreeKB(const std::string& path);

// OpenCL devices whose type matches `typeMask` (CL_DEVICE_TYPE_* bits: 2 CPU, 4 GPU, 8 accelerator, 0xFFFFFFFF all).
// This machine's devices come from the OpenCL helper (see StartOpenCLHelper): the system's ICD loader and its drivers
// never enter the calling process. No helper, a helper that fails, no platform or no matching device: empty.
// When the profile has opencl_gpus = N (0..64), it alone answers for GPUs: real GPU devices are left out and, if the
// mask has the GPU bit, N devices named "Simulated GPU 0".."Simulated GPU N-1" (vendor "Simulated", type 4) follow
// the real ones. Real devices are still asked for when the mask has any bit besides the GPU bit. Never throws.
struct OpenCLDevice {
  std::string name;
  std::string vendor;
  uint64_t type = 0;
};
std::vector<OpenCLDevice> OpenCLDevices(uint64_t typeMask);

// The OpenCL helper: a small program (`path`) that loads the ICD loader, lists every device and exits. Drivers crash,
// hang or bring in large libraries (pocl brings LLVM), so they run there, not in the program. Started as early as
// possible, it works while the program does other work; OpenCLDevices waits for its answer only when it needs it.
// The helper is started now unless a described Mac answers for GPUs (then it starts when a request first needs this
// machine's devices). A helper that cannot be started, exits with an error or a signal, prints anything but a
// well-formed answer, or has not answered `deadline` after its start, counts as no devices (it is killed). Calling
// again with the path of a helper that runs or has answered keeps it; another path forgets the previous helper and
// its answer (ending it if it still runs) and starts anew.
void StartOpenCLHelper(const std::string& path, int deadlineMs = 5000);

// The helper's side. OpenCLDevicesOfThisProcess loads the ICD loader into the calling process (once, kept loaded)
// and asks every platform; OpenCLLoaderAvailable says whether the loader and its entry points are there. Before the
// loader is opened, the drivers' caches are kept from writing files (POCL_KERNEL_CACHE, POCL_CACHE_DIR and
// MESA_SHADER_CACHE_DISABLE are set in the environment).
std::vector<OpenCLDevice> OpenCLDevicesOfThisProcess(uint64_t typeMask);
bool OpenCLLoaderAvailable();
// The helper's answer on its standard output: "devices N\n", then N lines "type<TAB>vendor<TAB>name\n" (tabs and
// line breaks inside names read as spaces). ParseOpenCLAnswer takes nothing else: anything but exactly that is nullopt.
std::string FormatOpenCLAnswer(const std::vector<OpenCLDevice>& devices);
std::optional<std::vector<OpenCLDevice>> ParseOpenCLAnswer(std::string_view text);
// The helper's whole work: lists every device and writes the answer to `fd`. Answers the exit status (0 when the
// whole answer was written).
int RunOpenCLHelper(int fd);

// Launch Services stand-in: the application bundle under <root>/Applications whose Contents/Info.plist has
// CFBundleIdentifier equal to `bundleId` ignoring ASCII case.
//  - A folder whose name ends in ".app" (any case) is a bundle: it is checked and never descended into.
//  - Depth: a bundle directly inside Applications is at depth 1; bundles down to depth 4 are found
//    (Applications/a/b/c/X.app), deeper ones are not.
//  - Symlinked folders below Applications are not followed (Applications itself may be a link, resolved inside the
//    volume at `root`, as each bundle's Contents and Info.plist are); unreadable folders are skipped.
//  - The search goes level by level, names in byte order, so the shallowest match wins.
// Returns the host path of the .app folder; nullopt when not found, when `bundleId` is empty or Applications is absent.
std::optional<std::string> FindApplicationByBundleId(const std::string& root, std::string_view bundleId);

// Four-character type code of a Mac file: from its Finder info extended attribute
// ("user.com.apple.FinderInfo", "com.apple.FinderInfo", or "osx.com.apple.FinderInfo" as the HFS+
// driver shows it), else from an AppleDouble "._" file beside it. Links are not followed. Empty when
// the item has none, or when the type is all zero bytes. Never blocks on a FIFO or device.
std::string TypeCode(const std::string& path);
// The same for the entry `name` of the open folder `dirFd` whose path is `dirPath`; the AppleDouble
// file is only looked for when `lookForSidecar` (a caller that has the listing knows).
std::string TypeCodeAt(int dirFd, const std::string& dirPath, const std::string& name, bool lookForSidecar);

// A bundle's Info.plist (XML or binary, at most 4 MiB), read once and asked for values by key name. Keys are only
// ever looked up by name, never enumerated: a binary plist may hold keys that no C string can stand for.
class InfoPlist {
 public:
  // nullopt when the file cannot be read or parsed, or its top level is not a dictionary.
  static std::optional<InfoPlist> Read(const std::string& plistPath);
  // The same for the bytes of a plist already in memory.
  static std::optional<InfoPlist> FromBytes(std::string_view bytes);

  // The string value of a top-level key; nullopt when the key is absent or its value is no string, or `key` holds a
  // NUL character. libplist compares keys as C strings, so a plist's key that holds one answers to its part before it.
  std::optional<std::string> String(std::string_view key) const;

 private:
  explicit InfoPlist(std::shared_ptr<void> root) : root_(std::move(root)) {}
  std::shared_ptr<void> root_;  // plist_t, a dictionary
};

// A bundle folder: its Info.plist, executable and resources, in either of two layouts.
//  - Contents layout: <folder>/Contents/Info.plist, the executable in Contents/MacOS/, resources in
//    Contents/Resources/.
//  - Flat layout of old bundles (no Contents folder): <folder>/Info.plist, the executable beside it,
//    resources in <folder>/Resources/.
// The folder itself must be a real folder, not a symbolic link to one. Links inside it (Contents,
// Info.plist, the executable, the icon) are followed inside the boot volume when the folder lies in
// it (see VolumePath.h): an absolute target starts at the volume's root, ".." stops there, a loop
// leads nowhere; nothing outside the volume is ever read. File names taken from the Info.plist
// (CFBundleExecutable, CFBundleIconFile) must be plain names: one that is empty, ".", ".." or holds
// a '/' or a NUL byte names nothing, so a name read from the plist cannot climb out of the bundle's
// folders.
class Bundle {
 public:
  // nullopt when `folder` is no folder (or a link) or has no Info.plist that InfoPlist can read.
  static std::optional<Bundle> Open(const std::string& folder);

  const std::string& Folder() const { return folder_; }
  const InfoPlist& Info() const { return info_; }
  // CFBundleIdentifier; nullopt when absent or not a string.
  std::optional<std::string> Identifier() const;
  // The file CFBundleExecutable names, at the place its links lead; nullopt when the key is absent, the
  // name is not a plain name, or no regular file (links followed) is there.
  std::optional<std::string> ExecutablePath() const;
  // The icon file CFBundleIconFile names in the resources folder (".icns" added to a name without
  // extension); nullopt when absent, not a plain name, or no regular file is there.
  std::optional<std::string> IconFilePath() const;

 private:
  Bundle(std::string root, std::string folder, std::string contents, std::string executableFolder, InfoPlist info)
      : root_(std::move(root)),
        folder_(std::move(folder)),
        contents_(std::move(contents)),
        executableFolder_(std::move(executableFolder)),
        info_(std::move(info)) {}
  std::string root_;  // the boot volume's root when the bundle was opened
  std::string folder_;
  std::string contents_;          // the folder that holds Info.plist and Resources
  std::string executableFolder_;  // Contents/MacOS, or the folder itself when flat
  InfoPlist info_;
};

}  // namespace machine
