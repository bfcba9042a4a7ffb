#include "machine/Machine.h"

#include <filesystem>
#include <limits>
#include <sys/stat.h>
#include <sys/statvfs.h>

namespace machine {

namespace {

namespace fs = std::filesystem;

// Absolute, lexically normalised, without a trailing slash (except "/").
std::string NormalisedPath(const std::string& path) {
  std::error_code ec;
  fs::path p = fs::absolute(path, ec);
  if (ec) return {};
  std::string s = p.lexically_normal().string();
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s;
}

bool LiesInside(const std::string& path, const std::string& root) {
  const std::string p = NormalisedPath(path);
  const std::string r = NormalisedPath(root);
  if (p.empty() || r.empty()) return false;
  if (r == "/") return true;
  return p == r || (p.size() > r.size() && p.compare(0, r.size(), r) == 0 && p[r.size()] == '/');
}

int64_t BlocksToKB(uint64_t blocks, uint64_t blockSize) {
  uint64_t bytes = 0;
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
  if (const auto v = Profile::Current().AcceptedInt(key); v && LiesInside(path, BootVolumeRoot())) return *v;

  struct statvfs vfs {};
  if (::statvfs(path.c_str(), &vfs) != 0) return 0;
  const uint64_t frsize = vfs.f_frsize ? vfs.f_frsize : vfs.f_bsize;
  return BlocksToKB(measure == Measure::Total ? vfs.f_blocks : vfs.f_bavail, frsize);
}

}  // namespace

int64_t VolumeSizeKB(const std::string& path) { return VolumeKB(path, Measure::Total); }
int64_t VolumeFreeKB(const std::string& path) { return VolumeKB(path, Measure::Free); }

}  // namespace machine
