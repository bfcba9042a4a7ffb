#include "machine/Machine.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <string_view>
#include <vector>

namespace machine {

namespace {

// Names under which Linux shows a Mac file's Finder info: as copied by tools that keep extended
// attributes, bare (as written on other systems), and as the HFS+ driver shows a mounted Mac volume.
constexpr std::array<const char*, 3> kFinderInfoNames{"user.com.apple.FinderInfo", "com.apple.FinderInfo",
                                                      "osx.com.apple.FinderInfo"};

std::string TypeFromFinderInfo(const uint8_t* info, size_t size) {
  if (size < 4) return {};
  std::string type(reinterpret_cast<const char*>(info), 4);
  if (type == std::string(4, '\0')) return {};
  return type;
}

uint32_t BigEndian32(const uint8_t* p) {
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

// AppleDouble: magic 0x00051607, version, 16 filler bytes, a 16-bit entry count, then entries of
// (id, offset, length); entry 9 holds the Finder info. One read of the file's start usually holds
// all of it; beyond that only the entry table and the four bytes of the type are read, however
// large the file.
std::string TypeFromAppleDouble(int fd) {
  uint8_t start[512];
  ssize_t got = pread(fd, start, sizeof start, 0);
  if (got < 26 || BigEndian32(start) != 0x00051607u) return {};
  auto read = [&](void* into, size_t size, size_t at) {
    if (at + size <= static_cast<size_t>(got)) {
      std::memcpy(into, start + at, size);
      return true;
    }
    return pread(fd, into, size, static_cast<off_t>(at)) == static_cast<ssize_t>(size);
  };
  size_t count = (size_t(start[24]) << 8) | start[25];
  std::vector<uint8_t> table(count * 12);
  if (count == 0 || !read(table.data(), table.size(), 26)) return {};
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* entry = table.data() + i * 12;
    if (BigEndian32(entry) != 9) continue;
    uint32_t offset = BigEndian32(entry + 4), length = BigEndian32(entry + 8);
    uint8_t type[4];
    if (length < 4 || !read(type, sizeof type, offset)) return {};
    return TypeFromFinderInfo(type, sizeof type);
  }
  return {};
}

// Opens the sidecar for reading without ever blocking: a FIFO or device of that name is no sidecar.
std::string TypeFromSidecar(int dirFd, const std::string& sidecarName) {
  int fd = openat(dirFd, sidecarName.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return {};
  struct stat st;
  std::string type;
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) type = TypeFromAppleDouble(fd);
  close(fd);
  return type;
}

// listxattrat(2) (Linux 6.13) lists an entry of an open folder without walking its whole path
// again; older kernels answer ENOSYS and the full path is used.
#if defined(__x86_64__) || defined(__aarch64__)
constexpr long kListXattrAt = 465;
#else
constexpr long kListXattrAt = -1;
#endif
std::atomic<bool> g_haveListXattrAt{kListXattrAt > 0};

ssize_t ListAttributes(int dirFd, const char* name, const std::string& path, char* list, size_t size) {
  if (g_haveListXattrAt.load(std::memory_order_relaxed)) {
    long n = syscall(kListXattrAt, dirFd, name, AT_SYMLINK_NOFOLLOW, list, size);
    if (n >= 0 || errno != ENOSYS) return n;
    g_haveListXattrAt = false;
  }
  return llistxattr(path.c_str(), list, size);
}

// The type from whichever Finder info attribute the item carries. One call lists the item's
// attributes; only an item that has Finder info is asked for its value.
std::string TypeFromAttributes(int dirFd, const char* name, const std::string& path) {
  std::array<char, 4096> small;
  std::vector<char> large;
  char* list = small.data();
  ssize_t n = ListAttributes(dirFd, name, path, list, small.size());
  if (n < 0 && errno == ERANGE) {
    n = llistxattr(path.c_str(), nullptr, 0);
    if (n <= 0) return {};
    large.resize(static_cast<size_t>(n));
    list = large.data();
    n = llistxattr(path.c_str(), list, large.size());
  }
  if (n <= 0) return {};
  for (std::string_view names(list, static_cast<size_t>(n)); !names.empty();) {
    std::string_view one = names.substr(0, names.find('\0'));
    names.remove_prefix(std::min(names.size(), one.size() + 1));
    for (const char* finderInfo : kFinderInfoNames) {
      if (one != finderInfo) continue;
      std::array<uint8_t, 32> info{};
      ssize_t got = lgetxattr(path.c_str(), finderInfo, info.data(), info.size());
      if (got > 0) return TypeFromFinderInfo(info.data(), static_cast<size_t>(got));
    }
  }
  return {};
}

}  // namespace

std::string TypeCodeAt(int dirFd, const std::string& dirPath, const std::string& name, bool lookForSidecar) {
  const std::string path = dirPath == "/" ? "/" + name : dirPath + "/" + name;
  std::string type = TypeFromAttributes(dirFd, name.c_str(), path);
  if (type.empty() && lookForSidecar) type = TypeFromSidecar(dirFd, "._" + name);
  return type;
}

std::string TypeCode(const std::string& path) {
  size_t slash = path.rfind('/');
  std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (name.empty()) return {};
  int dirFd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd < 0) return {};
  std::string type = TypeCodeAt(dirFd, dir, name, true);
  close(dirFd);
  return type;
}

}  // namespace machine
