// A throw-away application bundle "X.app/Contents/{MacOS/Wendrik, Info.plist, PlugIns/, Resources/}" in a
// temporary folder, made the running program's executable for the test's lifetime.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "framework/Testing.h"

// Construction builds the bundle and hands the path of its empty Wendrik file to
// fw::testing::SetExecutableFile; destruction passes nullopt to the same call and then deletes the
// folder. Copying is deleted, so only one object resets the executable and removes the folder.
class FakeBundle {
 public:
  // The host is written into the Info.plist under KorvidPublisherHost exactly as given, with no
  // XML escaping.
  explicit FakeBundle(const std::string& publisherHost = "www.example.test") {
    char pattern[] = "/tmp/wendrik-bundle-XXXXXX";
    root_ = mkdtemp(pattern);
    contents_ = root_ / "X.app" / "Contents";
    std::filesystem::create_directories(contents_ / "MacOS");
    std::filesystem::create_directories(Resources());
    std::filesystem::create_directories(contents_ / "PlugIns");
    // An empty file, so the path handed to SetExecutableFile names a file that exists.
    std::ofstream(contents_ / "MacOS" / "Wendrik") << "";
    std::ofstream(contents_ / "Info.plist")
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
        << "<key>KorvidPublisherHost</key><string>" << publisherHost << "</string></dict></plist>\n";
    fw::testing::SetExecutableFile((contents_ / "MacOS" / "Wendrik").string());
  }
  ~FakeBundle() {
    // The executable setting is cleared before the folder it points into is removed.
    fw::testing::SetExecutableFile(std::nullopt);
    // The error_code overload keeps the destructor from throwing when removal fails.
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  FakeBundle(const FakeBundle&) = delete;
  FakeBundle& operator=(const FakeBundle&) = delete;

  std::filesystem::path Contents() const { return contents_; }
  std::filesystem::path Resources() const { return contents_ / "Resources"; }

  // Copies one of the program's pictures into Resources, under its own or another name.
  void Put(const std::string& picture, const std::string& as = {}) const {
    // Pictures come from the source tree's Resources, not the built bundle. overwrite_existing
    // lets a test put a picture again or under a name already used: Put("a.png", "b.png") replaces
    // any existing b.png.
    std::filesystem::copy_file(std::filesystem::path(WENDRIK_SOURCE_DIR) / "Resources" / picture,
                               Resources() / (as.empty() ? picture : as),
                               std::filesystem::copy_options::overwrite_existing);
  }
  void PutAll() const {
    // Only .png entries are copied, each under its own name.
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(WENDRIK_SOURCE_DIR) / "Resources"))
      if (entry.path().extension() == ".png") Put(entry.path().filename().string());
  }
  // Copies everything of the built bundle's Resources folder (the update framework included).
  void CopyAllResources() const {
    // recursive copies subfolders such as the update framework whole, and overwrite_existing lets
    // this follow earlier Put calls.
    for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(WENDRIK_BUNDLE) / "Contents" / "Resources"))
      std::filesystem::copy(e.path(), Resources() / e.path().filename(),
                            std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
  }
  // std::filesystem::remove returns false for a missing name instead of throwing.
  void Remove(const std::string& name) const { std::filesystem::remove(Resources() / name); }

 private:
  // contents_ is always root_/X.app/Contents.
  std::filesystem::path root_, contents_;
};
