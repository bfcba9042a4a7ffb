// Paths of a Mac volume that lies in a folder of this machine, resolved as the Mac resolves them,
// but never leaving the volume: a link's absolute target starts at the volume's root, ".." stops
// at the root (as in a chroot), and a loop, or more than 32 links on one path, names no item.
//
// Plain C++ with no other part of the platform, so that small tools (the bundle's `file`) can use
// it alone.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace machine {

// The most links one path may pass through; one more is a loop.
inline constexpr int kMaxLinkHops = 32;

// `path` made absolute (from the current folder) and lexically normalised, without a trailing
// slash except for "/" itself. Empty for an empty path.
std::string AbsolutePath(std::string_view path);

enum class LastLink {
  Follow,  // a link in the last place is resolved too, as opening the item does
  Keep,    // the last name stays as it is, a link included, as an alias examined as itself
};

// The Mac path (from the volume's root, beginning with "/") of the item that `macPath` names on
// the volume whose root folder is `root` (an absolute path of this machine; "/" for this machine
// itself). `macPath` is taken from the volume's root, whether or not it begins with "/". Every
// link on the way is resolved inside the volume. Once a name is missing, or is no folder while
// names follow, the rest is kept as it stands (".." taking off the last name): the result names
// an item that does not exist. nullopt when the path passes through more than kMaxLinkHops links.
std::optional<std::string> ResolveInVolume(const std::string& root, std::string_view macPath, LastLink last);

// The path on this machine of a Mac path (from the volume's root) on the volume at `root`.
std::string NativePathOf(const std::string& root, std::string_view macPath);

// Whether `nativePath` (absolute, normalised) is `root` or lies below it.
bool LiesInVolume(const std::string& root, std::string_view nativePath);

// The same as ResolveInVolume for a path of this machine (absolute, normalised): resolved inside
// the volume at `bootRoot` when it lies there, else inside "/". Answers a path of this machine.
std::optional<std::string> ResolveNative(const std::string& bootRoot, const std::string& nativePath, LastLink last);

}  // namespace machine
