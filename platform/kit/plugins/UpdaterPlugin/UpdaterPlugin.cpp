// The updater on Linux: loads the update framework (our own library in the framework folder) at
// run time and hands its checks on. Failures of the framework reach the program as NSExceptionMBS.
#include <dlfcn.h>

#include <filesystem>
#include <string>

#include "../PluginSupport.h"
#include "framework/Application.h"
#include "framework/FolderItem.h"
#include "framework/System.h"
#include "kit/Binding.h"
#include "kit/Declarations.h"
#include "kit/NSException.h"
#include "updater/UpdaterApi.h"

namespace {

using fw::Ref;

// The framework loaded last; updaters made earlier keep the one they were made with.
const WendrikUpdaterApi* g_api = nullptr;

bool Complete(const WendrikUpdaterApi* api) {
  return api && api->version == WENDRIK_UPDATER_API_VERSION && api->create && api->destroy &&
         api->checkInBackground && api->check;
}

bool LoadFramework(const Ref<fw::FolderItem>& folder) {
  try {
    if (!folder) return false;
    // A framework folder may be reached through a link, as on the Mac.
    std::error_code ec;
    if (!std::filesystem::is_directory(folder->NativePath(), ec)) return false;
    const std::filesystem::path library = std::filesystem::path(folder->NativePath()) / WENDRIK_UPDATER_LIBRARY;
    if (!std::filesystem::is_regular_file(library, ec)) return false;
    // A library that loaded stays loaded for the life of the program, as plug-ins do.
    void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
      const char* why = dlerror();
      fw::System::DebugLog(std::string("Update framework not loaded: ") + (why ? why : library.string()));
      return false;
    }
    auto entry = reinterpret_cast<WendrikUpdaterEntry>(dlsym(handle, WENDRIK_UPDATER_ENTRY));
    const WendrikUpdaterApi* api = entry ? entry() : nullptr;
    if (!Complete(api)) {
      fw::System::DebugLog("Update framework without a usable entry: " + library.string());
      return false;
    }
    g_api = api;
    return true;
  } catch (...) {
    return false;
  }
}

// One updater of the update framework, released with the program's SUUpdaterMBS.
class NativeUpdater : public fw::Object {
 public:
  NativeUpdater(const WendrikUpdaterApi* api, void* handle) : api_(api), handle_(handle) {}
  ~NativeUpdater() override { api_->destroy(handle_); }

  void Run(int (*operation)(void*, char*, size_t)) {
    char error[1024] = {};
    if (operation(handle_, error, sizeof error) != 0) throw kit::NSExceptionMBS(error);
  }
  const WendrikUpdaterApi* api() const { return api_; }

 private:
  const WendrikUpdaterApi* api_;
  void* handle_;
};

Ref<fw::Object> Construct() {
  if (!g_api) throw kit::NSExceptionMBS("Das Aktualisierungs-Framework ist nicht geladen.");
  // The running program's bundle: the Contents folder above the executable's folder.
  const std::string contents = fw::ExecutableFile()->Parent()->Parent()->NativePath();
  char error[1024] = {};
  void* handle = g_api->create(contents.c_str(), error, sizeof error);
  if (!handle) throw kit::NSExceptionMBS(error[0] ? error : "Das Aktualisierungs-Framework startet nicht.");
  return fw::New<NativeUpdater>(g_api, handle);
}

NativeUpdater& Updater(const Ref<fw::Object>& object) {
  Ref<NativeUpdater> updater = fw::Cast<NativeUpdater>(object);
  return *updater;  // nil raises NilObjectException
}

void CheckInBackground(const Ref<fw::Object>& object) {
  NativeUpdater& u = Updater(object);
  u.Run(u.api()->checkInBackground);
}

void Check(const Ref<fw::Object>& object) {
  NativeUpdater& u = Updater(object);
  u.Run(u.api()->check);
}

const KitExport kExports[] = {
    kit::Export(kit::decl::kUpdaterLoadFramework, &LoadFramework),
    kit::Export(kit::decl::kUpdaterConstructor, &Construct),
    kit::Export(kit::decl::kUpdaterCheckInBackground, &CheckInBackground),
    kit::Export(kit::decl::kUpdaterCheck, &Check),
};

}  // namespace

WENDRIK_KIT_PUBLISH(kExports)
