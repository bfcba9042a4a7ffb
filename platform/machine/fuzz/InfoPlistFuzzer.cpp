// libFuzzer target for the Info.plist reader: any bytes, as a bundle's Info.plist, give an answer or none, and every
// key the platform asks for reads cleanly. The shape check that runs before libplist is held to what libplist then
// builds: whenever it lets bytes through under small limits, libplist's list nests no deeper and holds no more values.
#include <plist/plist.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <utility>
#include <vector>

#include "PlistNesting.h"
#include "machine/Machine.h"

namespace {

struct Shape {
  int nesting = 0;      // the most arrays and dictionaries on a path down from the top
  uint64_t values = 0;  // every value, dictionary keys included
};

// The shape of what libplist built, walked without recursion.
Shape ShapeOf(plist_t root) {
  Shape shape;
  std::vector<std::pair<plist_t, int>> pending{{root, 1}};
  while (!pending.empty()) {
    const auto [node, level] = pending.back();
    pending.pop_back();
    ++shape.values;
    const plist_type type = plist_get_node_type(node);
    if (type == PLIST_ARRAY) {
      shape.nesting = std::max(shape.nesting, level);
      for (uint32_t i = 0; i < plist_array_get_size(node); ++i) pending.emplace_back(plist_array_get_item(node, i), level + 1);
    } else if (type == PLIST_DICT) {
      shape.nesting = std::max(shape.nesting, level);
      plist_dict_iter it = nullptr;
      plist_dict_new_iter(node, &it);
      for (;;) {
        // Without the key: a key that holds a NUL character stops libplist when it is asked for.
        plist_t value = nullptr;
        plist_dict_next_item(node, it, nullptr, &value);
        if (!value) break;
        ++shape.values;  // its key
        pending.emplace_back(value, level + 1);
      }
      std::free(it);
    }
  }
  return shape;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  constexpr int kSmallNesting = 6;
  constexpr uint64_t kFewValues = 64;
  if (size >= 8 && machine::internal::PlistShapeWithin(bytes, kSmallNesting, kFewValues)) {
    plist_t parsed = nullptr;
    plist_from_memory(bytes.data(), static_cast<uint32_t>(size), &parsed);
    if (parsed) {
      const Shape shape = ShapeOf(parsed);
      // XML values each take bytes of their own: only the binary form's are counted before reading.
      if (shape.nesting > kSmallNesting || (bytes.starts_with("bplist00") && shape.values > kFewValues)) std::abort();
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
