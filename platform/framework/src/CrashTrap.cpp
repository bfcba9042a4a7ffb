#include "CrashTrap.h"

#include <cxxabi.h>
#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <exception>
#include <typeinfo>

extern char** environ;

namespace fw::crashtrap {

namespace {

constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};

// Filled at installation, read by the handlers.
char g_helper[4096];
char g_program[4096];
// Filled by a handler; static, so that a handler needs no allocation.
char g_signal[16];
char g_address[24];
char g_pid[24];
char g_type[512];
char g_message[2048];
void* g_frames[64];
char g_flagSignal[] = "--signal";
char g_flagAddress[] = "--address";
char g_flagPid[] = "--pid";
char g_flagProgram[] = "--program";
char g_flagTerminate[] = "--terminate";
char g_flagType[] = "--exception-type";
char g_flagMessage[] = "--message";

std::atomic_flag g_reporting = ATOMIC_FLAG_INIT;
alignas(16) char g_alternateStack[128 * 1024];

void Copy(char* to, size_t size, const char* from) {
  size_t i = 0;
  for (; from && from[i] && i + 1 < size; ++i) to[i] = from[i];
  to[i] = '\0';
}

void Number(char* to, size_t size, uintptr_t value, unsigned base) {
  char digits[32];
  size_t n = 0;
  do {
    unsigned d = static_cast<unsigned>(value % base);
    digits[n++] = static_cast<char>(d < 10 ? '0' + d : 'a' + d - 10);
    value /= base;
  } while (value && n < sizeof digits);
  size_t i = 0;
  if (base == 16 && size > 3) {
    to[i++] = '0';
    to[i++] = 'x';
  }
  while (n && i + 1 < size) to[i++] = digits[--n];
  to[i] = '\0';
}

void Say(const char* text) {
  ssize_t ignored = write(STDERR_FILENO, text, std::strlen(text));
  (void)ignored;
}

// A second fatal error while one is reported (another thread): wait for the first to end us.
void WaitForTheEnd() {
  for (;;) pause();
}

// Starts the helper with the call stack on its standard input, and leaves it running: the report
// stays on the screen until the user closes it, while the crashed process ends at once.
void StartHelper(char* argv[], int frameCount) {
  if (!g_helper[0]) return;
  int fds[2];
  const bool piped = pipe2(fds, O_CLOEXEC) == 0;
  if (piped) {
    // The stack goes into the pipe before the helper starts: never block on a full pipe.
    fcntl(fds[1], F_SETFL, O_NONBLOCK);
    backtrace_symbols_fd(g_frames, frameCount, fds[1]);
    close(fds[1]);
  }
  const pid_t child = _Fork();
  if (child == 0) {
    if (piped) {
      if (fds[0] == STDIN_FILENO) fcntl(STDIN_FILENO, F_SETFD, 0);
      else dup2(fds[0], STDIN_FILENO);
    }
    syscall(SYS_close_range, 3u, ~0u, 0u);  // the program's windows and sockets stay with it
    execve(g_helper, argv, environ);
    _exit(127);
  }
  if (piped) close(fds[0]);
}

// Adds what every report names (the process and the program) to the helper's arguments, starts the
// helper with the call stack, and ends the process. argv must have room for five more entries.
[[noreturn]] void ReportAndExit(char* argv[], int n) {
  const int frames = backtrace(g_frames, static_cast<int>(sizeof g_frames / sizeof g_frames[0]));
  argv[n++] = g_flagPid;
  argv[n++] = g_pid;
  argv[n++] = g_flagProgram;
  argv[n++] = g_program;
  argv[n] = nullptr;
  StartHelper(argv, frames);
  _exit(1);
}

void OnFatalSignal(int signal, siginfo_t* info, void*) {
  if (g_reporting.test_and_set()) WaitForTheEnd();
  Number(g_signal, sizeof g_signal, static_cast<uintptr_t>(signal), 10);
  Number(g_pid, sizeof g_pid, static_cast<uintptr_t>(getpid()), 10);
  Say("Fatal signal ");
  Say(g_signal);
  Say(" in ");
  Say(g_program);
  Say("\n");
  char* argv[12];
  int n = 0;
  argv[n++] = g_helper;
  argv[n++] = g_flagSignal;
  argv[n++] = g_signal;
  // Only the kernel's own signals (si_code > 0) carry a faulting address; abort(), raise() and
  // kill() fill the same field with the sender's process and user ids.
  if (info && info->si_code > 0) {
    Number(g_address, sizeof g_address, reinterpret_cast<uintptr_t>(info->si_addr), 16);
    argv[n++] = g_flagAddress;
    argv[n++] = g_address;
  }
  ReportAndExit(argv, n);
}

[[noreturn]] void OnTerminate() {
  if (g_reporting.test_and_set()) WaitForTheEnd();
  g_type[0] = g_message[0] = '\0';
  if (const std::type_info* type = abi::__cxa_current_exception_type()) Copy(g_type, sizeof g_type, type->name());
  if (std::exception_ptr current = std::current_exception()) {
    try {
      std::rethrow_exception(current);
    } catch (const std::exception& e) {
      Copy(g_message, sizeof g_message, e.what());
    } catch (...) {
    }
  }
  Number(g_pid, sizeof g_pid, static_cast<uintptr_t>(getpid()), 10);
  Say("std::terminate in ");
  Say(g_program);
  Say("\n");
  char* argv[12];
  int n = 0;
  argv[n++] = g_helper;
  argv[n++] = g_flagTerminate;
  if (g_type[0]) {
    argv[n++] = g_flagType;
    argv[n++] = g_type;
  }
  if (g_message[0]) {
    argv[n++] = g_flagMessage;
    argv[n++] = g_message;
  }
  ReportAndExit(argv, n);
}

}  // namespace

void Install(const std::string& helper, const std::string& program) {
  Copy(g_helper, sizeof g_helper, helper.size() < sizeof g_helper ? helper.c_str() : "");
  Copy(g_program, sizeof g_program, program.c_str());
  // The first backtrace loads the unwinder; do that now, not inside a handler.
  void* warm[2];
  backtrace(warm, 2);

  stack_t stack{};
  stack.ss_sp = g_alternateStack;
  stack.ss_size = sizeof g_alternateStack;
  sigaltstack(&stack, nullptr);

  struct sigaction action{};
  action.sa_sigaction = &OnFatalSignal;
  action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
  sigemptyset(&action.sa_mask);
  for (int signal : kSignals) sigaction(signal, &action, nullptr);
  std::set_terminate(&OnTerminate);
}

}  // namespace fw::crashtrap
