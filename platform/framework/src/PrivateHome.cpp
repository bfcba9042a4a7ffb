#include "PrivateHome.h"

#include <QCoreApplication>
#include <QDir>
#include <cstdlib>
#include <filesystem>
#include <system_error>

extern char** environ;

namespace fw::detail {

namespace {

// The variables pointed at the private folder, with the folder below it each one names.
struct Redirected {
  const char* name;
  const char* below;
};
constexpr Redirected kRedirected[] = {{"HOME", ""}, {"XDG_DATA_HOME", "/.local/share"}, {"XDG_CACHE_HOME", "/.cache"}};

// Marks a process whose folders were redirected: the private folder. The user's value of each
// variable is kept under the prefix; a variable that was not set has no such entry.
constexpr const char* kPrivateMark = "FW_PRIVATE_HOME";
constexpr const char* kUserPrefix = "FW_USER_";

std::string& Folder() {
  static std::string folder;
  return folder;
}

void RemoveFolder() {
  std::error_code ec;
  if (!Folder().empty()) std::filesystem::remove_all(Folder(), ec);
}

bool StartsWith(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

}  // namespace

void KeepShaderCachesOff() {
  // Mesa reads its switches when a driver comes up; its cache lands in the home of the user's
  // account whatever HOME says. Qt keeps compiled shaders in the cache folder unless told not to.
  setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
  setenv("MESA_GLSL_CACHE_DISABLE", "true", 1);
  setenv("QT_DISABLE_SHADER_DISK_CACHE", "1", 1);
}

void UsePrivateHome() {
  if (!Folder().empty() || std::getenv(kPrivateMark)) return;
  std::string pattern = QDir::tempPath().toStdString() + "/web-view-XXXXXX";
  if (!mkdtemp(pattern.data())) return;  // the engine then writes where it would have
  Folder() = pattern;
  for (const Redirected& r : kRedirected) {
    if (const char* user = std::getenv(r.name)) setenv((std::string(kUserPrefix) + r.name).c_str(), user, 1);
    setenv(r.name, (pattern + r.below).c_str(), 1);
  }
  setenv(kPrivateMark, pattern.c_str(), 1);
  qAddPostRoutine(RemoveFolder);
}

std::string PrivateHome() { return Folder(); }

std::vector<std::string> UserEnvironment() {
  std::vector<std::string> env;
  const bool redirected = std::getenv(kPrivateMark) != nullptr;
  for (char** e = environ; e && *e; ++e) {
    std::string entry(*e);
    if (redirected) {
      if (StartsWith(entry, std::string(kPrivateMark) + "=")) continue;
      bool redirectedValue = false;
      for (const Redirected& r : kRedirected) redirectedValue |= StartsWith(entry, std::string(r.name) + "=");
      if (redirectedValue) continue;
      if (StartsWith(entry, kUserPrefix)) entry.erase(0, std::string(kUserPrefix).size());  // the user's value
    }
    env.push_back(std::move(entry));
  }
  return env;
}

void RestoreUserHome() {
  if (!std::getenv(kPrivateMark)) return;
  for (const Redirected& r : kRedirected) {
    const std::string user = std::string(kUserPrefix) + r.name;
    if (const char* value = std::getenv(user.c_str())) setenv(r.name, value, 1);
    else unsetenv(r.name);
    unsetenv(user.c_str());
  }
  unsetenv(kPrivateMark);
}

}  // namespace fw::detail
