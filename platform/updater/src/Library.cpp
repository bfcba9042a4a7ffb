// The update framework's C entry: what the kit's updater plug-in finds in the framework folder.
// Its network part (Qt Network, with the libraries it brings) lies beside it and is loaded when the
// first fetch starts, so that a program's start does not wait for it.
#include <dlfcn.h>

#include <QCoreApplication>
#include <QObject>
#include <QTimer>
#include <cstring>
#include <exception>
#include <filesystem>
#include <string>

#include "updater/Updater.h"
#include "updater/UpdaterApi.h"

namespace {

void Say(const char* text, char* error, size_t size) {
  if (!error || size == 0) return;
  std::strncpy(error, text, size - 1);
  error[size - 1] = '\0';
}

// Runs an operation so that no C++ exception leaves the library.
template <class Fn>
int Guard(char* error, size_t size, Fn&& fn) {
  try {
    fn();
    return 0;
  } catch (const std::exception& e) {
    Say(e.what(), error, size);
  } catch (...) {
    Say("Unbekannter Fehler im Aktualisierungs-Framework.", error, size);
  }
  return 1;
}

constexpr const char* kNetworkLibrary = "libwendrik_updater_network.so";

// A fetch that cannot be made: it fails from the event loop, as a fetch does.
class FailedFetch : public updater::Fetch {
 public:
  FailedFetch(std::string detail, std::function<void(updater::FetchResult)> done) {
    QTimer::singleShot(0, &context_, [detail = std::move(detail), done = std::move(done)] {
      done({{}, updater::Failure::Network, detail});
    });
  }

 private:
  QObject context_;
};

// The network part, loaded once and kept; nullptr (with the reason) when it does not load.
updater::FetchStartFunction NetworkPart(std::string& why) {
  static std::string failure;
  static const updater::FetchStartFunction start = []() -> updater::FetchStartFunction {
    Dl_info self{};
    if (!dladdr(reinterpret_cast<void*>(&NetworkPart), &self) || !self.dli_fname) {
      failure = "the update framework's folder is unknown";
      return nullptr;
    }
    const std::string library = (std::filesystem::path(self.dli_fname).parent_path() / kNetworkLibrary).string();
    void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
      const char* error = dlerror();
      failure = error ? error : "cannot load " + library;
      return nullptr;
    }
    using Entry = updater::FetchStartFunction (*)();
    auto entry = reinterpret_cast<Entry>(dlsym(handle, "WendrikUpdaterNetwork"));
    if (!entry || !entry()) failure = "no network entry in " + library;
    return entry ? entry() : nullptr;
  }();
  why = failure;
  return start;
}

std::unique_ptr<updater::Fetch> StartFetch(const std::string& url, const updater::Limits& limits,
                                           std::function<void(updater::FetchResult)> done) {
  std::string why;
  if (updater::FetchStartFunction start = NetworkPart(why)) return start(url, limits, std::move(done));
  return std::make_unique<FailedFetch>(why, std::move(done));
}

void* Create(const char* contentsFolder, char* error, size_t size) {
  updater::Updater* made = nullptr;
  Guard(error, size, [&] {
    if (!QCoreApplication::instance()) throw updater::UpdaterError("Das Aktualisierungs-Framework braucht eine laufende Anwendung.");
    if (!contentsFolder || !*contentsFolder) throw updater::UpdaterError("Der Ordner des Programms ist unbekannt.");
    made = new updater::Updater(updater::ReadSettings(contentsFolder), &StartFetch);
  });
  return made;
}

void Destroy(void* handle) { delete static_cast<updater::Updater*>(handle); }

int CheckInBackground(void* handle, char* error, size_t size) {
  return Guard(error, size, [&] {
    if (!handle) throw updater::UpdaterError("Kein Updater.");
    static_cast<updater::Updater*>(handle)->CheckInBackground();
  });
}

int Check(void* handle, char* error, size_t size) {
  return Guard(error, size, [&] {
    if (!handle) throw updater::UpdaterError("Kein Updater.");
    static_cast<updater::Updater*>(handle)->Check();
  });
}

const WendrikUpdaterApi kApi = {WENDRIK_UPDATER_API_VERSION, &Create, &Destroy, &CheckInBackground, &Check};

}  // namespace

extern "C" __attribute__((visibility("default"))) const WendrikUpdaterApi* WendrikUpdater(void) { return &kApi; }
