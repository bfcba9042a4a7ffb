#include "framework/Shell.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <vector>

#include "Seams.h"
#include "framework/Application.h"
#include "framework/FolderItem.h"

extern char** environ;

namespace fw {

namespace {

// The environment of this process with the platform's tools folder put first on PATH.
std::vector<std::string> CommandEnvironment() {
  std::string tools;
  if (Ref<FolderItem> executable = ExecutableFile()) {
    std::error_code ec;
    std::string folder = std::filesystem::path(executable->NativePath()).parent_path().string() + "/bin";
    if (std::filesystem::is_directory(folder, ec)) tools = folder;
  }
  std::vector<std::string> env;
  std::string path = "/usr/local/bin:/usr/bin:/bin";
  for (char** e = environ; e && *e; ++e) {
    std::string entry(*e);
    if (entry.rfind("PATH=", 0) == 0) path = entry.substr(5);
    else env.push_back(std::move(entry));
  }
  env.push_back("PATH=" + (tools.empty() ? path : tools + ":" + path));
  return env;
}

class Pipe {
 public:
  Pipe() {
    if (pipe2(fds_, O_CLOEXEC) != 0) fds_[0] = fds_[1] = -1;
  }
  ~Pipe() {
    CloseRead();
    CloseWrite();
  }
  bool Valid() const { return fds_[0] >= 0; }
  int Read() const { return fds_[0]; }
  int Write() const { return fds_[1]; }
  void CloseRead() { Close(fds_[0]); }
  void CloseWrite() { Close(fds_[1]); }

 private:
  static void Close(int& fd) {
    if (fd >= 0) close(fd);
    fd = -1;
  }
  int fds_[2];
};

// Starts /bin/sh -c command in a process group of its own, output and errors into `out`.
pid_t Spawn(const std::string& command, const Pipe& out) {
  std::vector<std::string> env = CommandEnvironment();
  std::vector<char*> envp;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string sh = "/bin/sh", c = "-c", cmd = command;
  char* argv[] = {sh.data(), c.data(), cmd.data(), nullptr};

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out.Write(), 1);
  posix_spawn_file_actions_adddup2(&actions, out.Write(), 2);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  posix_spawnattr_setpgroup(&attr, 0);
  sigset_t none, defaults;
  sigemptyset(&none);
  sigemptyset(&defaults);
  for (int s : {SIGPIPE, SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGCHLD}) sigaddset(&defaults, s);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  pid_t pid = -1;
  if (posix_spawn(&pid, sh.c_str(), &actions, &attr, argv, envp.data()) != 0) pid = -1;
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

// Appends what can be read now; false at the end of the output or on an error.
bool ReadAvailable(int fd, std::string& into) {
  char buffer[65536];
  for (;;) {
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n > 0) {
      size_t room = Shell::kMaxResultBytes - std::min(into.size(), Shell::kMaxResultBytes);
      into.append(buffer, std::min(room, static_cast<size_t>(n)));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
  }
}

}  // namespace

void Shell::Execute(const std::string& command) {
  using Clock = std::chrono::steady_clock;
  Result = std::string();
  if (detail::QuitRequested()) return;  // the program is ending: nothing more is started
  Pipe out;
  if (!out.Valid()) return;
  pid_t pid = Spawn(command, out);
  out.CloseWrite();
  if (pid < 0) return;
  fcntl(out.Read(), F_SETFL, fcntl(out.Read(), F_GETFL) | O_NONBLOCK);

  std::string output;
  const auto deadline = Clock::now() + std::chrono::milliseconds(seams::ShellTimeLimitMs(kTimeLimitMs));
  bool open = true, exited = false;
  int status = 0;
  useconds_t pause = 100;  // after the output has ended: short at first, the command is ending
  while (!exited) {
    if (open) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      pollfd p{out.Read(), POLLIN, 0};
      // Short waits: the shell may end while something it started in the background keeps the
      // output open.
      poll(&p, 1, static_cast<int>(std::clamp<long long>(left, 0, 50)));
      open = ReadAvailable(out.Read(), output);
    } else {
      usleep(pause);
      pause = std::min<useconds_t>(pause * 2, 5000);
    }
    pid_t done = waitpid(pid, &status, WNOHANG);
    // Reaped elsewhere (ECHILD): the end of the output tells that the command is over.
    exited = done == pid || (done < 0 && errno != EINTR && (errno != ECHILD || !open));
    // Past the bound, or the program is asked to end: the command ends with what it started.
    if (!exited && (Clock::now() >= deadline || detail::QuitRequested())) {
      kill(-pid, SIGKILL);
      while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
      exited = true;
    }
  }
  if (open) ReadAvailable(out.Read(), output);  // what was written before the end
  Result = output;
}

}  // namespace fw
