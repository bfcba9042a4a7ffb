// A bundle laid out in a temporary folder, for tests that start the program or load its resources.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include "framework/Testing.h"

class FakeBundle {
 public:
  // Makes <temp>/Wendrik.app/Contents/{MacOS/Wendrik, PlugIns/, Resources/} and makes the framework
  // take its executable for the running program's.
  FakeBundle() {
    namespace fs = std::filesystem;
    root_ = fs::temp_directory_path() / ("wendrik-bundle-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++));
    fs::remove_all(root_);
    fs::create_directories(Contents() / "MacOS");
    fs::create_directories(Contents() / "PlugIns");
    fs::create_directories(Resources());
    std::ofstream(Contents() / "MacOS" / "Wendrik") << "";
    fw::testing::SetExecutableFile((Contents() / "MacOS" / "Wendrik").string());
  }
  ~FakeBundle() {
    fw::testing::SetExecutableFile(std::nullopt);
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  FakeBundle(const FakeBundle&) = delete;
  FakeBundle& operator=(const FakeBundle&) = delete;

  std::filesystem::path Contents() const { return root_ / "Wendrik.app" / "Contents"; }
  std::filesystem::path Resources() const { return Contents() / "Resources"; }
  // Copies a file of the real bundle's Resources folder into this one.
  void CopyResource(const std::string& name) const {
    std::filesystem::copy_file(std::filesystem::path(WENDRIK_BUNDLE) / "Contents" / "Resources" / name,
                               Resources() / name, std::filesystem::copy_options::overwrite_existing);
  }
  void CopyAllResources() const {
    for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(WENDRIK_BUNDLE) / "Contents" / "Resources"))
      std::filesystem::copy(e.path(), Resources() / e.path().filename(),
                            std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
  }

 private:
  std::filesystem::path root_;
  static inline int counter_ = 0;
};
