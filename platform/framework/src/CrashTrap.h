// The trap for fatal signals and std::terminate. Everything the handlers need is prepared when
// the trap is installed; the handlers themselves only do async-signal-safe work: they start the
// report helper and end the process with exit code 1 at once, leaving the helper to show the report.
#pragma once

#include <string>

namespace fw::crashtrap {

// Installs the handlers for SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT (on an alternate signal
// stack, each once) and std::terminate. `helper` is the report helper's executable, started as
//   helper --signal N [--address 0x..] --pid P --program PATH
//   helper --terminate [--exception-type MANGLED] [--message TEXT] --pid P --program PATH
// with the crashed process's call stack on its standard input. An address is given only for a
// signal the kernel raised: for one sent by a process, si_addr holds the sender's id. An empty
// `helper` reports on standard error only. Installing again replaces helper and program.
void Install(const std::string& helper, const std::string& program);

}  // namespace fw::crashtrap
