// Helpers shared by the machine tests: scratch folders, files, environment and profile overrides.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <sys/xattr.h>
#include <unistd.h>

#include "machine/Machine.h"

namespace machine::testing {

// The number of threads of this process. A joined thread leaves /proc a moment after the join
// returns, so a count that should have come back to `expected` is given up to two seconds to.
inline int ThreadCount(int expected = -1) {
  for (int attempt = 0;; ++attempt) {
    int n = 0;
    for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator("/proc/self/task")) ++n;
    if (expected < 0 || n == expected || attempt == 200) return n;
    ::usleep(10 * 1000);
  }
}

// A fresh folder under $TMPDIR (or /tmp), removed with everything in it at the end of the test.
class TempDir {
 public:
  TempDir() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/machine-test-XXXXXX";
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  std::string operator/(const std::string& rel) const { return path_ + "/" + rel; }

 private:
  std::string path_;
};

inline void WriteFile(const std::string& path, const std::string& contents) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << contents;
  if (!out) throw std::runtime_error("cannot write " + path);
}

// A binary Info.plist of two entries: a key written in UTF-16 that holds a NUL character ("A", U+0000, "B") with the
// value "x", and CFBundleIdentifier = `bundleId` (ASCII, under 200 characters). No C string can stand for the first
// key: libplist asserts when such a key is enumerated.
inline std::string InfoPlistWithNulInKey(const std::string& bundleId) {
  auto ascii = [](const std::string& s) {
    // A short ASCII string says its length in the marker; a longer one in a one-byte integer that follows.
    return (s.size() < 15 ? std::string(1, static_cast<char>(0x50 | s.size()))
                          : std::string("\x5F\x10", 2) + static_cast<char>(s.size())) + s;
  };
  const std::string objects[] = {
      std::string("\xD2\x01\x02\x03\x04", 5),          // a dictionary: keys are objects 1 and 2, values 3 and 4
      std::string("\x63\x00\x41\x00\x00\x00\x42", 7),  // UTF-16 big-endian, 3 characters: A, U+0000, B
      ascii("CFBundleIdentifier"),
      ascii("x"),
      ascii(bundleId),
  };
  std::string out = "bplist00", offsets;
  for (const std::string& object : objects) {
    offsets += static_cast<char>(out.size());
    out += object;
  }
  const uint64_t tableAt = out.size();
  out += offsets;
  auto bigEndian64 = [](uint64_t v) {
    std::string s(8, '\0');
    for (int i = 7; i >= 0; --i, v >>= 8) s[static_cast<std::size_t>(i)] = static_cast<char>(v & 0xFF);
    return s;
  };
  // Trailer: six unused bytes, one-byte offsets and object references, object count, top object, table offset.
  out += std::string(6, '\0') + "\x01\x01" + bigEndian64(std::size(objects)) + bigEndian64(0) + bigEndian64(tableAt);
  return out;
}

// An AppleDouble "._" file whose Finder info gives the four-character type code.
inline std::string AppleDouble(const std::string& type) {
  // Magic, version, 16 filler bytes, one entry: id 9 (Finder info) at offset 38, 32 bytes long.
  std::string bytes("\x00\x05\x16\x07\x00\x02\x00\x00", 8);
  bytes += std::string(16, '\0');
  bytes += std::string("\x00\x01", 2);
  bytes += std::string("\x00\x00\x00\x09\x00\x00\x00\x26\x00\x00\x00\x20", 12);
  return bytes + type + "????" + std::string(24, '\0');
}

// Gives a file its type code in the Finder info attribute; false where the file system keeps no
// user attributes.
inline bool SetFinderInfo(const std::string& path, const std::string& type) {
  std::string info = type + "????" + std::string(24, '\0');
  return ::setxattr(path.c_str(), "user.com.apple.FinderInfo", info.data(), info.size(), 0) == 0;
}

// Sets (or with nullopt, unsets) an environment variable for the life of the object.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      ::setenv(name, value->c_str(), 1);
    } else {
      ::unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// Installs a described Mac for the life of the object. An empty text gives an empty profile, so the queries read this
// machine whatever $MACSIM_MACHINE says.
class ScopedProfile {
 public:
  explicit ScopedProfile(std::string_view text) { SetProfileForTesting(Profile::FromText(text)); }
  ~ScopedProfile() { SetProfileForTesting(std::nullopt); }
  ScopedProfile(const ScopedProfile&) = delete;
  ScopedProfile& operator=(const ScopedProfile&) = delete;
};

}  // namespace machine::testing
