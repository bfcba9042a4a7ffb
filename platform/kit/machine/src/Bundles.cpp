/*
 * Finds an installed application by bundle identifier below a root folder, and reads the string
 * entries of an Info.plist. The search walks root/Applications level by level, at most four
 * folders deep, through real sub-folders in name order. A folder whose name ends in ".app" in any
 * case is a candidate and is not entered; any other folder is queued for the next level. A
 * candidate matches when ReadInfoPlistStrings finds its CFBundleIdentifier equal to the one asked
 * for, ignoring ASCII case, and the first match ends the search.
 */
#include "machine/Machine.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <plist/plist.h>

#include "FileRead.h"

namespace machine {

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kMaxInfoPlistBytes = 4 * 1024 * 1024;
// Applications/A/B/C/X.app is depth 4; folders found at depth 4 are not searched further.
constexpr int kMaxBundleDepth = 4;  // Applications/X.app is depth 1

struct PlistDeleter {
  void operator()(void* node) const { plist_free(static_cast<plist_t>(node)); }
};
using PlistPtr = std::unique_ptr<void, PlistDeleter>;

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  // Only A to Z are folded, so every other byte, including those of UTF-8 letters, must match
  // exactly.
  auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

bool EndsWithAppIgnoringCase(const std::string& name) {
  // The name must be longer than ".app", so a folder named just ".app" is not a bundle, while
  // "Mail.APP" is.
  return name.size() > 4 && EqualsIgnoringAsciiCase(std::string_view(name).substr(name.size() - 4), ".app");
}

bool BundleHasIdentifier(const fs::path& bundle, std::string_view bundleId) {
  // Only the Contents/Info.plist layout is read here.
  const auto info = ReadInfoPlistStrings((bundle / "Contents" / "Info.plist").string());
  if (!info) return false;
  const auto it = info->find("CFBundleIdentifier");
  return it != info->end() && EqualsIgnoringAsciiCase(it->second, bundleId);
}

// Real (non-symlinked) sub-folders of `dir`, sorted by name; empty when unreadable.
std::vector<fs::path> SubFolders(const fs::path& dir) {
  std::vector<fs::path> out;
  std::error_code ec;
  fs::directory_iterator it(dir, ec);
  if (ec) return out;
  for (const fs::directory_iterator end; it != end; it.increment(ec)) {
    if (ec) break;
    std::error_code typeEc;
    // symlink_status looks at the link itself, so links to folders are left out and cannot make
    // the walk loop.
    const fs::file_status st = it->symlink_status(typeEc);
    if (!typeEc && fs::is_directory(st)) out.push_back(it->path());
  }
  // Sorting makes the first match, and so the answer, the same however the directory lists its
  // entries.
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace

std::optional<std::map<std::string, std::string>> ReadInfoPlistStrings(const std::string& plistPath) {
  const auto data = internal::ReadFileLimited(plistPath, kMaxInfoPlistBytes, internal::OverLimit::Fail);
  // A file that is over 4 MiB, unreadable or empty gives no map.
  if (!data || data->empty()) return std::nullopt;

  plist_t raw = nullptr;
  plist_from_memory(data->data(), static_cast<uint32_t>(data->size()), &raw);
  PlistPtr root(raw);
  // Only a dictionary at the top yields a map; an empty dictionary gives an empty map rather than
  // nullopt.
  if (!root || plist_get_node_type(raw) != PLIST_DICT) return std::nullopt;

  std::map<std::string, std::string> out;
  plist_dict_iter iter = nullptr;
  plist_dict_new_iter(raw, &iter);
  if (!iter) return std::nullopt;
  for (;;) {
    char* key = nullptr;
    plist_t value = nullptr;
    plist_dict_next_item(raw, iter, &key, &value);
    // A null value marks the end of the dictionary, and the key is freed on this path as on every
    // other.
    if (!value) {
      std::free(key);
      break;
    }
    if (key && plist_get_node_type(value) == PLIST_STRING) {
      uint64_t length = 0;
      const char* s = plist_get_string_ptr(value, &length);
      // Values that are not strings are skipped; the length is used so embedded NUL bytes survive,
      // and a repeated key keeps its last value.
      if (s) out.insert_or_assign(key, std::string(s, static_cast<std::size_t>(length)));
    }
    std::free(key);
  }
  std::free(iter);
  return out;
}

std::optional<std::string> FindApplicationByBundleId(const std::string& root, std::string_view bundleId) {
  // An empty identifier matches nothing.
  if (bundleId.empty()) return std::nullopt;
  try {
    std::vector<fs::path> level{fs::path(root) / "Applications"};
    std::error_code ec;
    // With an error_code, is_directory answers false instead of throwing when root/Applications is
    // missing.
    if (!fs::is_directory(level.front(), ec)) return std::nullopt;

    for (int depth = 1; depth <= kMaxBundleDepth && !level.empty(); ++depth) {
      std::vector<fs::path> next;
      for (const fs::path& dir : level) {
        for (fs::path& sub : SubFolders(dir)) {
          if (EndsWithAppIgnoringCase(sub.filename().string())) {
            if (BundleHasIdentifier(sub, bundleId)) return sub.string();
          } else if (depth < kMaxBundleDepth) {
            next.push_back(std::move(sub));
          }
        }
      }
      level = std::move(next);
    }
  } catch (...) {
    // Allocation failure or an odd path: no answer.
  }
  return std::nullopt;
}

}  // namespace machine
