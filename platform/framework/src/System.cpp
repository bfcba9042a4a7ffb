#include "framework/System.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QUrl>
#include <syslog.h>

#include <cstdio>
#include <mutex>

#include "Internal.h"
#include "PrivateHome.h"
#include "Seams.h"
#include "machine/Machine.h"

namespace fw {

void System::DebugLog(const std::string& text) {
  const std::string line = machine::EscapedForLog(text);
  if (seams::LogCaptured(line)) return;
  static std::once_flag opened;
  std::call_once(opened, [] {
    static const std::string name = detail::ProgramName();  // syslog keeps the pointer
    openlog(name.c_str(), LOG_PID, LOG_USER);
  });
  syslog(LOG_NOTICE, "%s", line.c_str());
  std::fprintf(stderr, "%s\n", line.c_str());
}

bool System::Gestalt(const std::string& selector, int32_t& result) {
  // Linux has no Gestalt; a described Mac answers the OS version's parts.
  static const char* const kParts[] = {"sys1", "sys2", "sys3"};
  auto version = machine::Profile::Current().Get("os_version");
  if (!version) return false;
  for (size_t i = 0; i < 3; ++i) {
    if (selector != kParts[i]) continue;
    size_t from = 0;
    for (size_t skip = 0; skip < i; ++skip) {
      from = version->find('.', from);
      if (from == std::string::npos) return false;
      ++from;
    }
    size_t end = from;
    while (end < version->size() && (*version)[end] >= '0' && (*version)[end] <= '9') ++end;
    if (end == from || end - from > 9) return false;
    result = static_cast<int32_t>(std::stol(version->substr(from, end - from)));
    return true;
  }
  return false;
}

bool Keyboard::AsyncOptionKey() {
  if (auto held = seams::OptionKeyOverride()) return *held;
  if (!QGuiApplication::instance()) return false;
  return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::AltModifier);
}

void ShowURL(const std::string& url) {
  if (seams::URLRecorded(url)) return;
  // With the web engine's private home in place, the browser must still start in the user's own.
  if (!detail::PrivateHome().empty()) {
    detail::OpenWithXdgOpen(url);
    return;
  }
  QDesktopServices::openUrl(QUrl(QString::fromStdString(url)));
}

void YieldToBackgroundTask() {
  // The framework runs no cooperative background task of its own: nothing to hand the turn to.
}

}  // namespace fw
