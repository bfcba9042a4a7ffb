/*
 * Reports, in KB, the total or free space of the volume holding a path, and rewrites a non-empty
 * MACSIM_ROOT to BootVolumeRoot(). A path that cannot be stat'ed gives 0. For a path inside the
 * boot volume root, an accepted disk_total_kb or disk_free_kb profile value answers. Every other
 * path is answered by statvfs.
 */
#include "machine/Machine.h"
#include "machine/VolumePath.h"

#include <cstdlib>
#include <limits>
#include <sys/stat.h>
#include <sys/statvfs.h>

namespace machine {

namespace {

int64_t BlocksToKB(uint64_t blocks, uint64_t blockSize) {
  uint64_t bytes = 0;
  // On overflow the blocks are divided by 1024 before multiplying, so 2^50 blocks of 2^15 bytes
  // give 2^55 KB instead of wrapping. A result beyond int64_t's range saturates at its maximum.
  if (__builtin_mul_overflow(blocks, blockSize, &bytes)) {
    // Past 16 EiB: drop the precision we cannot keep.
    uint64_t kb = 0;
    if (__builtin_mul_overflow(blocks / 1024, blockSize, &kb)) kb = std::numeric_limits<uint64_t>::max();
    return kb > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) ? std::numeric_limits<int64_t>::max()
                                                                            : static_cast<int64_t>(kb);
  }
  return static_cast<int64_t>(bytes / 1024);
}

enum class Measure { Total, Free };

int64_t VolumeKB(const std::string& path, Measure measure) {
  if (path.empty()) return 0;
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return 0;

  const char* key = measure == Measure::Total ? "disk_total_kb" : "disk_free_kb";
  if (const auto v = Profile::Current().AcceptedInt(key); v && LiesInVolume(BootVolumeRoot(), AbsolutePath(path))) return *v;

  struct statvfs vfs {};
  if (::statvfs(path.c_str(), &vfs) != 0) return 0;
  const uint64_t frsize = vfs.f_frsize ? vfs.f_frsize : vfs.f_bsize;
  return BlocksToKB(measure == Measure::Total ? vfs.f_blocks : vfs.f_bavail, frsize);
}

}  // namespace

void SettleBootVolumeRoot() {
  const char* env = std::getenv("MACSIM_ROOT");
  if (env && *env) ::setenv("MACSIM_ROOT", BootVolumeRoot().c_str(), 1);
}

int64_t VolumeSizeKB(const std::string& path) { return VolumeKB(path, Measure::Total); }
int64_t VolumeFreeKB(const std::string& path) { return VolumeKB(path, Measure::Free); }

}  // namespace machine
