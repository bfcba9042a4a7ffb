#include "kit/Binding.h"

#include <dlfcn.h>

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <unordered_map>

#include "framework/Runtime.h"
#include "framework/System.h"

namespace kit {

namespace {

std::unordered_map<std::string, void*>& Published() {
  static std::unordered_map<std::string, void*> published;
  return published;
}

std::unordered_map<std::string, void*>& Table() {
  static std::unordered_map<std::string, void*> table;
  return table;
}

// A program in a bundle (Contents/MacOS/<program>) loads the bundle's plug-ins before its native
// application is made, so that the work they start (the OpenCL helper) runs while the application
// and the windows are built; start-up then finds them loaded and binds their operations.
void LoadBundlePlugIns() {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path macOS = fs::read_symlink("/proc/self/exe", ec).parent_path();
  if (ec || macOS.filename() != "MacOS" || macOS.parent_path().filename() != "Contents") return;
  const fs::path plugIns = macOS.parent_path() / "PlugIns";
  if (fs::is_directory(plugIns, ec)) LoadPlugIns(plugIns.string());
}

[[maybe_unused]] const bool kLoadsEarly = (fw::Runtime::BeforeApplication(&LoadBundlePlugIns), true);

}  // namespace

void RegisterExports(const KitExport* exports, unsigned count) {
  for (unsigned i = 0; i < count; ++i)
    if (exports[i].declaration && exports[i].entry) Published()[exports[i].declaration] = exports[i].entry;
}

int LoadPlugIns(const std::string& folder) {
  namespace fs = std::filesystem;
  std::error_code ec;
  std::vector<fs::path> libraries;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    if (it->path().extension() == ".so") libraries.push_back(it->path());
  std::sort(libraries.begin(), libraries.end());
  int loaded = 0;
  for (const auto& path : libraries) {
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
      fw::System::DebugLog("Kit plug-in not loaded: " + path.filename().string() + ": " + dlerror());
      continue;
    }
    auto exports = reinterpret_cast<KitExportsFunction>(dlsym(handle, "WendrikKitExports"));
    if (!exports) {
      fw::System::DebugLog("Kit plug-in without exports: " + path.filename().string());
      dlclose(handle);
      continue;
    }
    unsigned count = 0;
    const KitExport* table = exports(&count);
    RegisterExports(table, count);
    // A plug-in may start work of its own as soon as it is loaded (the OpenCL plug-in starts its helper).
    if (auto start = reinterpret_cast<KitStartFunction>(dlsym(handle, "WendrikKitStart"))) {
      try {
        start();
      } catch (...) {
        fw::System::DebugLog("Kit plug-in failed to start: " + path.filename().string());
      }
    }
    ++loaded;  // plug-ins stay loaded for the life of the program
  }
  return loaded;
}

void Bind(const std::string& declaration) {
  auto it = Published().find(declaration);
  if (it == Published().end())
    throw fw::RuntimeException("Kein Plug-in stellt \"" + declaration + "\" bereit.");
  Table()[declaration] = it->second;
}

void BindAll(const std::vector<std::string>& declarations) {
  for (const auto& d : declarations) Bind(d);
}

void BindEntry(const std::string& declaration, void* entry) { Table()[declaration] = entry; }

void UnbindAll() { Table().clear(); }

void ForgetPublished() { Published().clear(); }

void* Entry(const std::string& declaration) {
  auto it = Table().find(declaration);
  if (it == Table().end() || !it->second)
    throw fw::RuntimeException("Die Plug-in-Funktion \"" + declaration + "\" ist nicht gebunden.");
  return it->second;
}

}  // namespace kit
