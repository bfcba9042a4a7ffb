// libFuzzer target: any bytes read as a Mach-O file must give a reading and a description, within
// bounds and without a crash.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "machofile/Reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const machofile::MemorySource source({data, size});
  const machofile::Reading reading = machofile::Read(source);
  if (const auto* universal = std::get_if<machofile::Universal>(&reading))
    if (universal->slices.empty() || universal->slices.size() > machofile::kMaxArchitectures) std::abort();
  const std::string text = machofile::Describe("fuzzed", reading);
  if (std::holds_alternative<machofile::NotMachO>(reading) != text.empty()) std::abort();
  return 0;
}
