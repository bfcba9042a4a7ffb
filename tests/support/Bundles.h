// Bundle pieces for tests of the update framework and the error reporter: an Info.plist with a
// feed address, the update framework folder, and a runnable copy of the real bundle.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

// Writes <contents>/Info.plist; an empty feed leaves SUFeedURL out.
inline void WriteInfoPlist(const std::filesystem::path& contents, const std::string& feed,
                           const std::string& version = "1.0.0") {
  std::ofstream plist(contents / "Info.plist");
  plist << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
        << "<key>CFBundleName</key><string>Wendrik</string>"
        << "<key>CFBundleExecutable</key><string>Wendrik</string>"
        << "<key>CFBundleShortVersionString</key><string>" << version << "</string>"
        << "<key>CFBundleVersion</key><string>" << version << "</string>";
  if (!feed.empty()) plist << "<key>SUFeedURL</key><string>" << feed << "</string>";
  plist << "</dict></plist>\n";
}

// The real bundle's update framework folder.
inline std::filesystem::path BuiltUpdateFramework() {
  return std::filesystem::path(WENDRIK_BUNDLE) / "Contents" / "Resources" / "Sparkle.framework";
}

// A copy of the built bundle that can run: its own executable and Info.plist, the rest linked to
// the built bundle; the update framework only when asked for.
class BundleCopy {
 public:
  BundleCopy(bool withUpdateFramework, const std::string& feed) {
    namespace fs = std::filesystem;
    const fs::path built = fs::path(WENDRIK_BUNDLE) / "Contents";
    root_ = fs::temp_directory_path() / ("wendrik-copy-" + std::to_string(::getpid()) + "-" + std::to_string(n_++));
    fs::remove_all(root_);
    fs::create_directories(Contents() / "MacOS");
    fs::create_directories(Contents() / "Resources");
    fs::copy_file(built / "MacOS" / "Wendrik", Executable());
    for (const char* helper : {"WendrikCrashReporter", "WendrikOpenCL"})
      fs::create_symlink(built / "MacOS" / helper, Contents() / "MacOS" / helper);
    fs::create_directory_symlink(built / "Frameworks", Contents() / "Frameworks");
    fs::create_directory_symlink(built / "PlugIns", Contents() / "PlugIns");
    for (const auto& e : fs::directory_iterator(built / "Resources")) {
      if (e.path().filename() == "Sparkle.framework" && !withUpdateFramework) continue;
      fs::create_symlink(e.path(), Contents() / "Resources" / e.path().filename());
    }
    WriteInfoPlist(Contents(), feed);
  }
  ~BundleCopy() {
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  BundleCopy(const BundleCopy&) = delete;
  BundleCopy& operator=(const BundleCopy&) = delete;

  // Puts a plug-in of its own beside the built bundle's plug-ins.
  void AddPlugIn(const std::filesystem::path& library) {
    namespace fs = std::filesystem;
    const fs::path plugIns = Contents() / "PlugIns";
    if (fs::is_symlink(plugIns)) {
      fs::remove(plugIns);
      fs::create_directory(plugIns);
      for (const auto& e : fs::directory_iterator(fs::path(WENDRIK_BUNDLE) / "Contents" / "PlugIns"))
        fs::create_symlink(e.path(), plugIns / e.path().filename());
    }
    fs::create_symlink(library, plugIns / library.filename());
  }

  std::filesystem::path Contents() const { return root_ / "Wendrik.app" / "Contents"; }
  std::filesystem::path Executable() const { return Contents() / "MacOS" / "Wendrik"; }
  std::filesystem::path Root() const { return root_; }

 private:
  std::filesystem::path root_;
  static inline int n_ = 0;
};
