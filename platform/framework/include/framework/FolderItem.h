// File-system items. An item names a path on this machine; the Mac's view of it (POSIX path,
// URL path, shell path) is relative to the boot volume, which is $MACSIM_ROOT or "/". Links are
// resolved as the Mac resolves them, but inside the volume (an absolute target starts at its root,
// ".." stops there, a loop or more than 32 links is a missing item): by GetFolderItem, Child and
// Item, and by whatever reads an item's contents. TrueItem, Exists, Directory and MacType examine
// a link as itself. The folders above an item that GetFolderItem, Child or an index gives are
// never links.
#pragma once

#include <optional>
#include <string>

#include "framework/Object.h"

namespace fw {

class Picture;

class FolderItem : public Object {
 public:
  // A relative path is taken from the current folder: an item's path always begins with "/".
  explicit FolderItem(std::string nativePath);

  // The item at a path on this machine.
  static Ref<FolderItem> FromNativePath(const std::string& nativePath);

  const std::string& NativePath() const noexcept { return path_; }
  // The path as the Mac sees it: inside the boot volume, relative to its root ("/Applications/X.app").
  std::string POSIXPath() const;
  // "file://" URL of the POSIX path, each byte outside the unreserved ones percent-encoded (names
  // that are no UTF-8 keep their bytes, two names never share a URL); folders end in "/".
  std::string URLPath() const;
  // The POSIX path escaped for a shell: the whole path single-quoted, so that any name reaches a
  // command as one unchanged argument. The bundle's commands (its `file`) find the item from it.
  std::string ShellPath() const;

  std::string Name() const;
  std::string DisplayName() const;  // the name without a bundle's ".app" suffix
  bool Exists() const;
  bool Directory() const;
  bool IsAlias() const;      // a symbolic link
  int64_t Length() const;    // size in bytes, 0 for folders and missing items
  // Four-character type code from the FinderInfo extended attribute (user.com.apple.FinderInfo,
  // or osx.com.apple.FinderInfo as Linux's HFS+ driver shows it), else from an AppleDouble "._"
  // file beside the item; empty when there is none.
  std::string MacType() const;

  // Children are numbered from 1 in byte order of their names; the numbering holds while the
  // folder is unchanged.
  int Count() const;
  Ref<FolderItem> Item(int index) const;      // resolves a symbolic link
  Ref<FolderItem> TrueItem(int index) const;  // does not resolve it
  Ref<FolderItem> Child(const std::string& name) const;  // resolves a link; also for a child that does not exist
  Ref<FolderItem> Parent() const;              // nil for the root of the file system or boot volume
  // Whether both items are folders (links resolved) and one and the same folder, whichever way each
  // was reached.
  bool SameFolder(const FolderItem& other) const;

  Ref<Picture> OpenAsPicture() const;  // nil when the file cannot be read as a picture
  // The file's bytes as text; an empty text when it cannot be read.
  std::string ReadAll() const;

 private:
  friend Ref<FolderItem> GetFolderItem(const std::string& path, int pathType);
  // The item a path of this machine leads to inside its volume (the last link followed or not);
  // when the links loop, a missing item named by the path.
  static Ref<FolderItem> Resolved(const std::string& nativePath, bool followLast);
  // Where reading the item leads, links followed inside the volume; nullopt when nowhere.
  std::optional<std::string> ReadablePath() const;

  std::string path_;
  bool missing_ = false;  // the item a loop of links leads to: nothing is there
};

// The volume with the given index; 0 is the boot volume. Nil for an index with no volume.
Ref<FolderItem> Volume(int index);
// A POSIX path as the Mac sees it (pathType 1), taken inside the boot volume; ".." stops at the
// volume's root. Nil for an empty path or another path type.
Ref<FolderItem> GetFolderItem(const std::string& path, int pathType = 1);

namespace SpecialFolder {
// The boot volume's Applications folder; nil when it does not exist.
Ref<FolderItem> Applications();
}  // namespace SpecialFolder

}  // namespace fw
