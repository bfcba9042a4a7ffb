// libFuzzer target for the Info.plist reader: any bytes, as a bundle's Info.plist, give an answer or none, and every
// key the platform asks for reads cleanly. The nesting check that runs before libplist is held to what libplist then
// builds: whenever it lets bytes through under a small limit, libplist's list nests no deeper than that.
#include <plist/plist.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <utility>
#include <vector>

#include "PlistNesting.h"
#include "machine/Machine.h"

namespace {

// The most arrays and dictionaries on a path down from `root`, walked without recursion.
int Nesting(plist_t root) {
  int deepest = 0;
  std::vector<std::pair<plist_t, int>> pending{{root, 1}};
  while (!pending.empty()) {
    const auto [node, level] = pending.back();
    pending.pop_back();
    const plist_type type = plist_get_node_type(node);
    if (type == PLIST_ARRAY) {
      deepest = std::max(deepest, level);
      for (uint32_t i = 0; i < plist_array_get_size(node); ++i) pending.emplace_back(plist_array_get_item(node, i), level + 1);
    } else if (type == PLIST_DICT) {
      deepest = std::max(deepest, level);
      plist_dict_iter it = nullptr;
      plist_dict_new_iter(node, &it);
      for (;;) {
        // Without the key: a key that holds a NUL character stops libplist when it is asked for.
        plist_t value = nullptr;
        plist_dict_next_item(node, it, nullptr, &value);
        if (!value) break;
        pending.emplace_back(value, level + 1);
      }
      std::free(it);
    }
  }
  return deepest;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  constexpr int kSmallLimit = 6;
  if (size >= 8 && machine::internal::PlistNestingWithin(bytes, kSmallLimit)) {
    plist_t parsed = nullptr;
    plist_from_memory(bytes.data(), static_cast<uint32_t>(size), &parsed);
    if (parsed) {
      if (Nesting(parsed) > kSmallLimit) std::abort();
      plist_free(parsed);
    }
  }

  const auto info = machine::InfoPlist::FromBytes(bytes);
  if (!info) return 0;
  for (const char* key : {"CFBundleIdentifier", "CFBundleExecutable", "CFBundleName", "CFBundleVersion",
                          "CFBundleShortVersionString", "SUFeedURL", ""}) {
    (void)info->String(key);
  }
  return 0;
}
