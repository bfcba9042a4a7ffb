// System extensions made by code on a volume in a scratch folder: kexts and bundles with an
// Info.plist (identifier and executable each optional) and an executable of given bytes. Tests,
// the benchmark and the screenshot driver of the extensions window build their volumes with it.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "support/MachOFiles.h"

namespace extvolume {

// Executables as `file` tells them apart.
inline std::string Universal(const std::vector<std::pair<std::uint32_t, std::uint32_t>>& archs) {
  return machofiles::FatOf(machofiles::kBundle, archs);
}
inline std::string ThinX86_64() {
  using namespace machofiles;
  return Thin(kX86_64, 3, kBundle, Width::Bits64, Order::Little);
}
inline std::string ThinI386() {
  using namespace machofiles;
  return Thin(kI386, 3, kKextBundle, Width::Bits32, Order::Little);
}
inline std::string ThinPPC() { return machofiles::Thin(machofiles::kPPC, 0, machofiles::kBundle); }
inline const std::pair<std::uint32_t, std::uint32_t> kI386{machofiles::kI386, 3}, kX86_64{machofiles::kX86_64, 3},
    kPPC{machofiles::kPPC, 0}, kPPC64{machofiles::kPPC64, 0}, kPPC7400{machofiles::kPPC, 10};

inline std::string XmlEscaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      default: out += c;
    }
  }
  return out;
}

class Volume {
 public:
  Volume() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/extensions-XXXXXX";
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    root_ = pattern;
  }
  ~Volume() {
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  Volume(const Volume&) = delete;
  Volume& operator=(const Volume&) = delete;

  const std::filesystem::path& Root() const { return root_; }
  std::filesystem::path operator/(const std::string& rel) const { return root_ / rel; }

  // A bundle at rel (inside the volume): Contents/Info.plist naming the identifier and the
  // executable Contents/MacOS/<name without suffix>, which holds the given bytes. Nullopt leaves
  // the key out, and with the executable its file.
  void Bundle(const std::string& rel, const std::optional<std::string>& identifier,
              const std::optional<std::string>& executable) const {
    namespace fs = std::filesystem;
    const fs::path bundle = root_ / rel;
    const std::string name = bundle.stem().string();
    fs::create_directories(bundle / "Contents" / "MacOS");
    std::ofstream plist(bundle / "Contents" / "Info.plist");
    plist << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
          << "<key>CFBundleName</key><string>" << XmlEscaped(name) << "</string>";
    if (identifier) plist << "<key>CFBundleIdentifier</key><string>" << XmlEscaped(*identifier) << "</string>";
    if (executable) plist << "<key>CFBundleExecutable</key><string>" << XmlEscaped(name) << "</string>";
    plist << "</dict></plist>\n";
    if (executable) std::ofstream(bundle / "Contents" / "MacOS" / name, std::ios::binary) << *executable;
  }

  // A plain folder (or file) on the volume.
  void Folder(const std::string& rel) const { std::filesystem::create_directories(root_ / rel); }
  void File(const std::string& rel, const std::string& contents) const {
    std::filesystem::create_directories((root_ / rel).parent_path());
    std::ofstream(root_ / rel, std::ios::binary) << contents;
  }

 private:
  std::filesystem::path root_;
};

}  // namespace extvolume
