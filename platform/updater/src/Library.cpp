// The update framework's C entry: what the kit's updater plug-in finds in the framework folder.
#include <QCoreApplication>
#include <cstring>
#include <exception>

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

void* Create(const char* contentsFolder, char* error, size_t size) {
  updater::Updater* made = nullptr;
  Guard(error, size, [&] {
    if (!QCoreApplication::instance()) throw updater::UpdaterError("Das Aktualisierungs-Framework braucht eine laufende Anwendung.");
    if (!contentsFolder || !*contentsFolder) throw updater::UpdaterError("Der Ordner des Programms ist unbekannt.");
    made = new updater::Updater(updater::ReadSettings(contentsFolder));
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
