// libFuzzer target for the Info.plist reader: any bytes, as a bundle's Info.plist, give an answer or none, and every
// key the platform asks for reads cleanly.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "machine/Machine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto info = machine::InfoPlist::FromBytes(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!info) return 0;
  for (const char* key : {"CFBundleIdentifier", "CFBundleExecutable", "CFBundleName", "CFBundleVersion",
                          "CFBundleShortVersionString", "SUFeedURL", ""}) {
    (void)info->String(key);
  }
  return 0;
}
