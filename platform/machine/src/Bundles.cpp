/*
 * Reads application bundles of the boot volume and finds one by its identifier. InfoPlist parsing
 * first bounds the bytes' size, nesting and value count, then hands them to libplist and keeps
 * only a dictionary root, held by a shared pointer so copies of an InfoPlist share one tree. Each
 * path a bundle reads (Contents, Info.plist, the executable, the icon) is resolved with
 * ResolveNative inside the volume, so its links are followed only within it.
 * FindApplicationByBundleId walks /Applications level by level, checking each folder ending in
 * .app and descending into the others up to kMaxBundleDepth.
 */
#include "machine/Machine.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <plist/plist.h>

#include "FileRead.h"
#include "PlistNesting.h"
#include "machine/VolumePath.h"

namespace machine {

namespace {

namespace fs = std::filesystem;

// Info.plist files longer than this are rejected both by their size on disk (ReadFileLimited with
// Fail) and by FromBytes for bytes from any source.
constexpr std::size_t kMaxInfoPlistBytes = 4 * 1024 * 1024;
// Real property lists nest a handful of levels and hold a few thousand values; libplist's recursion would not survive
// what a hostile one can nest, nor memory what it can make a binary one copy.
constexpr int kMaxInfoPlistNesting = 512;
constexpr uint64_t kMaxInfoPlistValues = 1 << 20;
// Counts folder levels below Applications: a .app at depth 4 is still checked, but other folders
// at depth 4 are not entered, so Applications/A/B/C/X.app is the deepest bundle reached.
constexpr int kMaxBundleDepth = 4;  // Applications/X.app is depth 1

// Lets a shared_ptr<void> own a libplist tree, freeing it with plist_free when the last InfoPlist
// sharing it goes.
struct PlistDeleter {
  void operator()(void* node) const { plist_free(static_cast<plist_t>(node)); }
};

// Only ASCII letters are folded, so the result does not depend on the locale; every other byte
// must match exactly.
bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

// At least one character must come before the suffix: "Foo.APP" matches, a folder named just
// ".app" does not.
bool EndsWithAppIgnoringCase(const std::string& name) {
  return name.size() > 4 && EqualsIgnoringAsciiCase(std::string_view(name).substr(name.size() - 4), ".app");
}

// Where `path` leads inside the volume at `root`, links followed; nullopt for a loop.
std::optional<std::string> InVolume(const std::string& root, const std::string& path) {
  return ResolveNative(root, path, LastLink::Follow);
}

// nullopt both for a link loop and for a file that InfoPlist::Read cannot read or parse.
std::optional<InfoPlist> ReadInVolume(const std::string& root, const std::string& path) {
  const auto resolved = InVolume(root, path);
  return resolved ? InfoPlist::Read(*resolved) : std::nullopt;
}

// True only when Contents/Info.plist yields a CFBundleIdentifier string equal to bundleId,
// ignoring ASCII case; a missing or non-string identifier gives false.
bool BundleHasIdentifier(const std::string& root, const fs::path& bundle, std::string_view bundleId) {
  const auto info = ReadInVolume(root, (bundle / "Contents" / "Info.plist").string());
  if (!info) return false;
  const auto id = info->String("CFBundleIdentifier");
  return id && EqualsIgnoringAsciiCase(*id, bundleId);
}

// Real (non-symlinked) sub-folders of `dir`, sorted by name; empty when unreadable.
std::vector<fs::path> SubFolders(const fs::path& dir) {
  std::vector<fs::path> out;
  std::error_code ec;
  fs::directory_iterator it(dir, ec);
  if (ec) return out;
  for (const fs::directory_iterator end; it != end; it.increment(ec)) {
    // An error while advancing ends the listing but keeps the folders gathered so far.
    if (ec) break;
    std::error_code typeEc;
    // symlink_status does not follow links, so a link to a folder is left out; an entry whose type
    // cannot be read is skipped without ending the listing.
    const fs::file_status st = it->symlink_status(typeEc);
    if (!typeEc && fs::is_directory(st)) out.push_back(it->path());
  }
  // Sorting makes the search order, and so which of two bundles sharing an identifier is found,
  // independent of the order the directory returns entries in.
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace

std::optional<InfoPlist> InfoPlist::FromBytes(std::string_view bytes) {
  if (bytes.empty() || bytes.size() > kMaxInfoPlistBytes) return std::nullopt;
  // Checked before plist_from_memory, so parsing is attempted only on bytes within the nesting and
  // value bounds.
  if (!internal::PlistShapeWithin(bytes, kMaxInfoPlistNesting, kMaxInfoPlistValues)) return std::nullopt;
  plist_t raw = nullptr;
  // The size cast cannot truncate, as the size is at most kMaxInfoPlistBytes; raw starts null, so
  // a parse that produces nothing is caught below.
  plist_from_memory(bytes.data(), static_cast<uint32_t>(bytes.size()), &raw);
  // Owning the tree before the type check frees a parsed root that is not a dictionary when
  // nullopt is returned.
  std::shared_ptr<void> root(raw, PlistDeleter{});
  if (!raw || plist_get_node_type(raw) != PLIST_DICT) return std::nullopt;
  return InfoPlist(std::move(root));
}

std::optional<InfoPlist> InfoPlist::Read(const std::string& plistPath) {
  const auto data = internal::ReadFileLimited(plistPath, kMaxInfoPlistBytes, internal::OverLimit::Fail);
  if (!data) return std::nullopt;
  return FromBytes(*data);
}

std::optional<std::string> InfoPlist::String(std::string_view key) const {
  // plist_dict_get_item compares C strings: a key with a NUL byte can never match one of ours.
  if (key.find('\0') != std::string_view::npos) return std::nullopt;
  const plist_t value = plist_dict_get_item(static_cast<plist_t>(root_.get()), std::string(key).c_str());
  if (!value || plist_get_node_type(value) != PLIST_STRING) return std::nullopt;
  uint64_t length = 0;
  // The length returned with the pointer sets the size of the copy, rather than a search for a
  // NUL.
  const char* s = plist_get_string_ptr(value, &length);
  if (!s) return std::nullopt;
  return std::string(s, static_cast<std::size_t>(length));
}

namespace {

// Refuses any name that could leave the folder or be cut short: empty, ".", "..", one with a
// slash, or one with a NUL byte.
bool IsPlainFileName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
         name.find('\0') == std::string_view::npos;
}

// The regular file `name` (a plain name) in `folder`, links followed inside the volume at `root`.
std::optional<std::string> FileIn(const std::string& root, const std::string& folder,
                                  const std::optional<std::string>& name) {
  // A key missing from Info.plist arrives here as nullopt and gives nullopt.
  if (!name || !IsPlainFileName(*name)) return std::nullopt;
  const auto path = InVolume(root, folder + "/" + *name);
  std::error_code ec;
  // The path already has its links followed, so symlink_status looks at the final item; a loop, a
  // folder or a device gives nullopt.
  if (!path || !fs::is_regular_file(fs::symlink_status(*path, ec))) return std::nullopt;
  return path;
}

}  // namespace

// Tries the usual layout first, Info.plist in Contents with the executable in Contents/MacOS, then
// a flat bundle holding Info.plist and the executable directly in the folder.
std::optional<Bundle> Bundle::Open(const std::string& folder) {
  std::error_code ec;
  // The folder itself must be a real folder; a link to a folder is not opened as a bundle.
  if (!fs::is_directory(fs::symlink_status(folder, ec))) return std::nullopt;
  std::string root = BootVolumeRoot();
  const std::string at = AbsolutePath(folder);
  // Contents is resolved inside the volume first, so a Contents link is followed and all later
  // paths are built from where it leads.
  if (const auto contents = InVolume(root, at + "/Contents")) {
    if (auto info = ReadInVolume(root, *contents + "/Info.plist"))
      return Bundle(std::move(root), folder, *contents, *contents + "/MacOS", std::move(*info));
  }
  if (auto info = ReadInVolume(root, at + "/Info.plist"))
    return Bundle(std::move(root), folder, at, at, std::move(*info));
  return std::nullopt;
}

std::optional<std::string> Bundle::Identifier() const { return info_.String("CFBundleIdentifier"); }

std::optional<std::string> Bundle::ExecutablePath() const {
  return FileIn(root_, executableFolder_, info_.String("CFBundleExecutable"));
}

std::optional<std::string> Bundle::IconFilePath() const {
  std::optional<std::string> name = info_.String("CFBundleIconFile");
  // CFBundleIconFile may leave out the extension: "AppIcon" becomes "AppIcon.icns", while
  // "AppIcon.png" stays as it is.
  if (name && fs::path(*name).extension().empty()) *name += ".icns";
  return FileIn(root_, contents_ + "/Resources", name);
}

std::optional<std::string> FindApplicationByBundleId(const std::string& root, std::string_view bundleId) {
  if (bundleId.empty()) return std::nullopt;
  try {
    const std::string volume = AbsolutePath(root);
    // /Applications may itself be a link; it is followed within the volume and must end at a real
    // folder.
    const auto applications = InVolume(volume, NativePathOf(volume, "/Applications"));
    std::error_code ec;
    if (!applications || !fs::is_directory(fs::symlink_status(*applications, ec))) return std::nullopt;
    std::vector<fs::path> level{*applications};

    for (int depth = 1; depth <= kMaxBundleDepth && !level.empty(); ++depth) {
      std::vector<fs::path> next;
      for (const fs::path& dir : level) {
        for (fs::path& sub : SubFolders(dir)) {
          // A .app folder is checked but never entered, so bundles nested inside another bundle
          // are not searched.
          if (EndsWithAppIgnoringCase(sub.filename().string())) {
            if (BundleHasIdentifier(volume, sub, bundleId)) return sub.string();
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
