// `file`: describes each path given, Mach-O files as the Mac does, everything else as the
// system's own `file` does.
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <cwctype>
#include <optional>
#include <string>
#include <string_view>

#include "machofile/Reader.h"

extern char** environ;

namespace {

// The name as `file` shows it: characters the locale cannot print become "\ooo", byte by byte.
std::string Printable(std::string_view name) {
  if (std::all_of(name.begin(), name.end(), [](char c) { return c >= 0x20 && c < 0x7f; })) return std::string(name);
  // Only now the user's character set: loading it costs more than the rest of a run.
  static const bool localeSet = std::setlocale(LC_CTYPE, "") != nullptr;
  (void)localeSet;
  std::string out;
  std::mbstate_t state{};
  std::size_t i = 0;
  while (i < name.size()) {
    wchar_t wc;
    const std::size_t n = std::mbrtowc(&wc, name.data() + i, name.size() - i, &state);
    if (n != static_cast<std::size_t>(-1) && n != static_cast<std::size_t>(-2) && n != 0 && std::iswprint(wc)) {
      out.append(name.substr(i, n));
      i += n;
      continue;
    }
    state = {};
    const auto byte = static_cast<unsigned char>(name[i++]);
    out += '\\';
    out += static_cast<char>('0' + (byte >> 6));
    out += static_cast<char>('0' + ((byte >> 3) & 7));
    out += static_cast<char>('0' + (byte & 7));
  }
  return out;
}

// The system's `file`: the first one on PATH that is not this program, which stands first there.
const std::optional<std::string>& SystemFile() {
  static const std::optional<std::string> found = []() -> std::optional<std::string> {
    struct stat self {};
    const bool knowSelf = ::stat("/proc/self/exe", &self) == 0;
    const char* path = std::getenv("PATH");
    std::string_view dirs = path ? path : "/usr/bin:/bin";
    while (!dirs.empty()) {
      const std::size_t colon = dirs.find(':');
      const std::string_view dir = dirs.substr(0, colon);
      dirs = colon == std::string_view::npos ? std::string_view{} : dirs.substr(colon + 1);
      if (dir.empty() || dir.front() != '/') continue;  // never the current folder
      std::string candidate = std::string(dir) + "/file";
      struct stat st {};
      if (::stat(candidate.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || ::access(candidate.c_str(), X_OK) != 0) continue;
      if (knowSelf && st.st_dev == self.st_dev && st.st_ino == self.st_ino) continue;
      return candidate;
    }
    return std::nullopt;
  }();
  return found;
}

void Print(const std::string& path, const std::string& description) {
  std::fputs((Printable(path) + ": " + description + "\n").c_str(), stdout);
}

std::string CannotOpen(const std::string& path, int error) {
  return "cannot open `" + Printable(path) + "' (" + std::strerror(error) + ")";
}

// Hands the path to the system's `file`, which writes its line to our standard output; without one,
// or when it cannot be started, prints `fallback`.
void DescribeBySystem(const std::string& path, const std::string& fallback) {
  if (const std::optional<std::string>& tool = SystemFile()) {
    std::fflush(stdout);
    char* argv[] = {const_cast<char*>("file"), const_cast<char*>("--"), const_cast<char*>(path.c_str()), nullptr};
    pid_t child;
    if (::posix_spawn(&child, tool->c_str(), nullptr, nullptr, argv, environ) == 0) {
      int status;
      while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
      }
      return;
    }
  }
  Print(path, fallback);
}

void Describe(const std::string& path) {
  // Only regular files are opened: a FIFO or a device is never read here, a link never followed.
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return Print(path, CannotOpen(path, errno));
  if (!S_ISREG(st.st_mode)) return DescribeBySystem(path, "data");
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return DescribeBySystem(path, CannotOpen(path, errno));
  machofile::Reading reading = machofile::NotMachO{};
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode))
    reading = machofile::Read(machofile::FileSource(fd, static_cast<std::uint64_t>(st.st_size)));
  ::close(fd);
  if (std::holds_alternative<machofile::NotMachO>(reading)) return DescribeBySystem(path, "data");
  std::fputs(machofile::Describe(Printable(path), reading).c_str(), stdout);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs("Usage: file FILE...\n", stderr);
    return 1;
  }
  for (int i = 1; i < argc; ++i) Describe(argv[i]);
  return 0;
}
