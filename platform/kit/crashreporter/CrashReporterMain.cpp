// WendrikCrashReporter: started by the crash trap of a program that ends with it. Shows the report
// form for the crash until the user closes it; the crashed program has ended by then.
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>

#include "ReportForm.h"
#include "framework/Runtime.h"

namespace {

// The options from the command line; each field stays empty, zero or false when its flag is
// absent.
struct Arguments {
  int signal = 0;
  bool terminate = false;
  std::string address, pid, program, exceptionType, message;
};

// Every flag but --terminate takes the next argument as its value, unknown flags included, so
// "--foo x --pid 7" skips x and sets pid 7. A repeated flag keeps its last value, and a flag with
// no value after it ends parsing.
Arguments Parse(int argc, char** argv) {
  Arguments a;
  for (int i = 1; i < argc; ++i) {
    const std::string flag = argv[i];
    if (flag == "--terminate") {
      a.terminate = true;
      continue;
    }
    if (i + 1 >= argc) break;
    const std::string value = argv[++i];
    if (flag == "--signal") a.signal = std::atoi(value.c_str());
    else if (flag == "--address") a.address = value;
    else if (flag == "--pid") a.pid = value;
    else if (flag == "--program") a.program = value;
    else if (flag == "--exception-type") a.exceptionType = value;
    else if (flag == "--message") a.message = value;
  }
  return a;
}

// The crashed program's call stack from standard input: bounded in size and time, and nothing
// when standard input is a terminal.
std::string ReadStack() {
  if (isatty(STDIN_FILENO)) return {};
  constexpr size_t kMax = 256 * 1024;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  std::string text;
  // Reading stops at end of input, on an error, after two seconds in all, or once at least 256 KiB
  // are held; a single read may overshoot that by up to one buffer.
  while (text.size() < kMax) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
    if (left <= 0) break;
    pollfd p{STDIN_FILENO, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(left)) <= 0) break;
    char buffer[4096];
    ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
    if (n <= 0) break;
    text.append(buffer, static_cast<size_t>(n));
  }
  std::string out;
  size_t from = 0;
  // Each line is demangled on its own and given a newline, so an unterminated last line gets one
  // too, while a final newline adds no empty line.
  while (from < text.size()) {
    size_t end = text.find('\n', from);
    if (end == std::string::npos) end = text.size();
    out += report::DemangleFrame(text.substr(from, end - from)) + "\n";
    from = end + 1;
  }
  return out;
}

std::string SignalName(int signal) {
  switch (signal) {
    case SIGSEGV: return "SIGSEGV (Speicherzugriffsfehler)";
    case SIGBUS: return "SIGBUS (Busfehler)";
    case SIGILL: return "SIGILL (ungültiger Maschinenbefehl)";
    case SIGFPE: return "SIGFPE (Rechenfehler)";
    case SIGABRT: return "SIGABRT (Programmabbruch)";
    default: return "Signal " + std::to_string(signal);
  }
}

// Demangles a bare name by wrapping it as a frame: "_ZN2fw3FooE" becomes "(fw::Foo+0)", and
// cutting the leading "(" and the trailing "+0)" leaves "fw::Foo"; a frame left unchanged gives
// the name back.
std::string Demangled(const std::string& mangled) {
  std::string frame = report::DemangleFrame("(" + mangled + "+0)");
  return frame.size() > 4 && frame.front() == '(' ? frame.substr(1, frame.size() - 4) : mangled;
}

}  // namespace

int main(int argc, char** argv) {
  Arguments a = Parse(argc, argv);
  // The stack is read before the runtime starts, so its two-second limit counts from the helper's
  // start.
  std::string stack = ReadStack();
  fw::Runtime::Initialise(argc, argv);

  report::Report r;
  const std::string name = report::ProgramName();
  r.heading = name + " wurde wegen eines schweren Fehlers beendet.";
  if (a.terminate) {
    r.kind = a.exceptionType.empty() ? "std::terminate" : "Nicht abgefangene Ausnahme " + Demangled(a.exceptionType);
    r.message = a.message;
    r.where = "std::terminate";
  } else {
    r.kind = SignalName(a.signal);
    r.where = a.address.empty() ? std::string() : "Adresse " + a.address;
  }
  // With address 0x10, pid 42 and program /a/b, the location becomes "Adresse 0x10, Prozess 42
  // (/a/b)".
  if (!a.pid.empty()) r.where += (r.where.empty() ? "" : ", ") + std::string("Prozess ") + a.pid;
  if (!a.program.empty()) r.where += " (" + a.program + ")";
  r.stack = stack;
  report::FillEnvironment(r);
  report::ShowReportForm(r);
  return 0;
}
