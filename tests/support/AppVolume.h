// A boot volume made by code, for the scans: application bundles whose executables are Mach-O
// headers (or any bytes), single-file applications with a type code, and whatever else a test
// puts beside them. Paths are relative to the volume's root.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>

#include "PlistSupport.h"
#include "TestSupport.h"
#include "support/MachOFiles.h"

namespace appvolume {

namespace mf = machofiles;

// Executables as the scans meet them.
inline std::string PPC() { return mf::Thin(mf::kPPC, 0, mf::kExecute); }
inline std::string I386() { return mf::Thin(mf::kI386, 3, mf::kExecute, mf::Width::Bits32, mf::Order::Little); }
inline std::string X86_64() { return mf::Thin(mf::kX86_64, 3, mf::kExecute, mf::Width::Bits64, mf::Order::Little); }
inline std::string PPCAndI386() { return mf::FatOf(mf::kExecute, {{mf::kPPC, 0}, {mf::kI386, 3}}); }
inline std::string PPCAndX86_64() { return mf::FatOf(mf::kExecute, {{mf::kPPC, 0}, {mf::kX86_64, 3}}); }

// A bundle at `path` with Contents/Info.plist naming the executable, and the executable in
// Contents/MacOS; an empty name leaves CFBundleExecutable (and the executable) out. An icon file
// named in the Info.plist is the test's to put in Contents/Resources.
inline void WriteInfo(const std::string& path, const std::string& name, const std::string& iconFile = {}) {
  std::map<std::string, std::string> keys = {{"CFBundleIdentifier", "test.scan.bundle"}};
  if (!name.empty()) keys["CFBundleExecutable"] = name;
  if (!iconFile.empty()) keys["CFBundleIconFile"] = iconFile;
  machine::testing::WriteFile(path + "/Contents/Info.plist",
                              machine::testing::PlistBytes(keys, machine::testing::Format::Xml));
}

inline void WriteBundle(const std::string& path, const std::string& executable, const std::string& name = "exec") {
  WriteInfo(path, name);
  if (!name.empty()) machine::testing::WriteFile(path + "/Contents/MacOS/" + name, executable);
}

class Volume {
 public:
  Volume() { std::filesystem::create_directories(Path("Applications")); }

  std::string Root() const { return dir_.path(); }
  std::string Path(const std::string& rel) const { return dir_.path() + "/" + rel; }

  void Bundle(const std::string& rel, const std::string& executable, const std::string& name = "exec") const {
    WriteBundle(Path(rel), executable, name);
  }
  // A bundle whose Info.plist names an executable that the test puts in place itself, or not.
  void BundleNaming(const std::string& rel, const std::string& name) const { WriteInfo(Path(rel), name); }

  // A plain file with the type code "APPL" (in an AppleDouble file beside it).
  void SingleFileApplication(const std::string& rel, const std::string& bytes) const {
    machine::testing::WriteFile(Path(rel), bytes);
    TypeCode(rel, "APPL");
  }

  void TypeCode(const std::string& rel, const std::string& type) const {
    const std::filesystem::path p(Path(rel));
    machine::testing::WriteFile((p.parent_path() / ("._" + p.filename().string())).string(),
                                machine::testing::AppleDouble(type));
  }

  void File(const std::string& rel, const std::string& bytes) const { machine::testing::WriteFile(Path(rel), bytes); }
  void Folder(const std::string& rel) const { std::filesystem::create_directories(Path(rel)); }
  void Link(const std::string& rel, const std::string& target) const {
    std::filesystem::create_directories(std::filesystem::path(Path(rel)).parent_path());
    std::filesystem::create_symlink(target, Path(rel));
  }
  void Fifo(const std::string& rel) const {
    std::filesystem::create_directories(std::filesystem::path(Path(rel)).parent_path());
    if (::mkfifo(Path(rel).c_str(), 0600) != 0) throw std::runtime_error("mkfifo failed");
  }

 private:
  machine::testing::TempDir dir_;
};

}  // namespace appvolume
