// `file`: describes each path given, Mach-O files as the Mac does, everything else as the
// system's own `file` does. With $MACSIM_ROOT set, an absolute path is the Mac's: it is found
// inside that volume (links resolved there, the last one examined as itself) and shown as given.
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

#include "machine/VolumePath.h"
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

void Print(const std::string& shown, const std::string& description) {
  std::fputs((Printable(shown) + ": " + description + "\n").c_str(), stdout);
}

std::string CannotOpen(const std::string& shown, int error) {
  return "cannot open `" + Printable(shown) + "' (" + std::strerror(error) + ")";
}

// What the system's `file` says of `path`, without the name (its brief form); nullopt when there is
// none or it cannot be started.
std::optional<std::string> SystemDescription(const std::string& path) {
  const std::optional<std::string>& tool = SystemFile();
  if (!tool) return std::nullopt;
  int out[2];
  if (::pipe2(out, O_CLOEXEC) != 0) return std::nullopt;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  char* argv[] = {const_cast<char*>("file"), const_cast<char*>("-b"), const_cast<char*>("--"),
                  const_cast<char*>(path.c_str()), nullptr};
  pid_t child;
  const bool started = ::posix_spawn(&child, tool->c_str(), &actions, nullptr, argv, environ) == 0;
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  std::string text;
  char buffer[4096];
  for (ssize_t n; started && ((n = ::read(out[0], buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR));)
    if (n > 0) text.append(buffer, static_cast<std::size_t>(n));
  ::close(out[0]);
  if (!started) return std::nullopt;
  int status;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  while (!text.empty() && text.back() == '\n') text.pop_back();
  if (text.empty()) return std::nullopt;
  return text;
}

// Hands the file to the system's `file` and prints its words under the name shown; without one, or
// when it says nothing, prints `fallback`.
void DescribeBySystem(const std::string& path, const std::string& shown, const std::string& fallback) {
  const std::optional<std::string> description = SystemDescription(path);
  Print(shown, description ? *description : fallback);
}

// A link, as the system's `file` says it, but judged on the volume at `root`: whether its target is
// there is the Mac's question, not this machine's.
std::string LinkDescription(const std::string& root, const std::string& path) {
  std::string target(4096, '\0');
  const ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
  target.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
  const auto resolved = machine::ResolveNative(root, machine::AbsolutePath(path), machine::LastLink::Follow);
  struct stat st {};
  const bool there = resolved && ::lstat(resolved->c_str(), &st) == 0;
  return std::string(there ? "" : "broken ") + "symbolic link to " + Printable(target);
}

// Describes the file at `path` of this machine, on the volume at `root`, under the name `shown`.
void Describe(const std::string& root, const std::string& path, const std::string& shown) {
  // Only regular files are opened: a FIFO or a device is never read here, a link never followed.
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return Print(shown, CannotOpen(shown, errno));
  if (S_ISLNK(st.st_mode)) return Print(shown, LinkDescription(root, path));
  if (!S_ISREG(st.st_mode)) return DescribeBySystem(path, shown, "data");
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return DescribeBySystem(path, shown, CannotOpen(shown, errno));
  machofile::Reading reading = machofile::NotMachO{};
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode))
    reading = machofile::Read(machofile::FileSource(fd, static_cast<std::uint64_t>(st.st_size)));
  ::close(fd);
  if (std::holds_alternative<machofile::NotMachO>(reading)) return DescribeBySystem(path, shown, "data");
  std::fputs(machofile::Describe(Printable(shown), reading).c_str(), stdout);
}

// The boot volume that absolute paths lie on: $MACSIM_ROOT, or this machine's root.
std::string VolumeRoot() {
  const char* root = std::getenv("MACSIM_ROOT");
  return root && *root ? machine::AbsolutePath(root) : std::string("/");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs("Usage: file FILE...\n", stderr);
    return 1;
  }
  const std::string root = VolumeRoot();
  for (int i = 1; i < argc; ++i) {
    const std::string given = argv[i];
    if (root == "/" || given.empty() || given.front() != '/') {
      Describe(root, given, given);
    } else if (const auto inside = machine::ResolveInVolume(root, given, machine::LastLink::Keep)) {
      Describe(root, machine::NativePathOf(root, *inside), given);
    } else {
      Print(given, CannotOpen(given, ELOOP));
    }
  }
  return 0;
}
