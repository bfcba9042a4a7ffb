// The trap for fatal signals and std::terminate. Everything the handlers need is prepared when
// the trap is installed; the handlers themselves only do async-signal-safe work: they start the
// report helper, wait for it and end the process with exit code 1.
#pragma once

#include <string>

namespace crashtrap {

// Installs the handlers for SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT (on an alternate signal
// stack, each once) and std::terminate. `helper` is the report helper's executable, started as
//   helper --signal N [--address 0x..] --pid P --program PATH
//   helper --terminate [--exception-type MANGLED] [--message TEXT] --pid P --program PATH
// with the crashed process's call stack on its standard input. An empty `helper` reports on
// standard error only.
void Install(const std::string& helper, const std::string& program);

}  // namespace crashtrap
