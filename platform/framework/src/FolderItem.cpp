#include "framework/FolderItem.h"

#include <sys/stat.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>

#include "Internal.h"
#include "Seams.h"
#include "framework/Picture.h"
#include "framework/Text.h"
#include "machine/Machine.h"
#include "machine/VolumePath.h"

namespace fs = std::filesystem;

namespace fw {

namespace {

using Names = std::vector<std::string>;

// Children of a folder in byte order of their names, without following links. The last few
// folders listed are kept (a walk goes down and comes back up), each until its folder changes, so
// that numbering children by index costs one listing per folder, not one per child.
std::shared_ptr<const Names> Listing(const std::string& folder) {
  struct Entry {
    std::string folder;
    fs::file_time_type time;
    std::shared_ptr<const Names> names;
  };
  static std::mutex mutex;
  static std::deque<Entry> cache;  // most recent first
  constexpr size_t kKept = 8;

  std::error_code ec;
  const auto time = fs::last_write_time(folder, ec);
  std::lock_guard lock(mutex);
  for (auto it = cache.begin(); it != cache.end(); ++it) {
    if (it->folder != folder) continue;
    if (!ec && it->time == time) {
      Entry hit = std::move(*it);
      cache.erase(it);
      cache.push_front(std::move(hit));
      return cache.front().names;
    }
    cache.erase(it);
    break;
  }
  auto names = std::make_shared<Names>();
  std::error_code listEc;
  for (fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, listEc), end;
       !listEc && it != end; it.increment(listEc))
    names->push_back(it->path().filename().string());
  std::sort(names->begin(), names->end());
  if (!ec && !listEc) {
    cache.push_front({folder, time, names});
    if (cache.size() > kKept) cache.pop_back();
  }
  return names;
}

bool IsUnreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
         std::string_view("-._~!$&'()*+,;=:@/").find(static_cast<char>(c)) != std::string_view::npos;
}

}  // namespace

FolderItem::FolderItem(std::string nativePath) : path_(machine::AbsolutePath(nativePath)) {}

Ref<FolderItem> FolderItem::Resolved(const std::string& nativePath, bool followLast) {
  const auto resolved = machine::ResolveNative(machine::BootVolumeRoot(), nativePath,
                                               followLast ? machine::LastLink::Follow : machine::LastLink::Keep);
  Ref<FolderItem> item = New<FolderItem>(resolved ? *resolved : nativePath);
  item->missing_ = !resolved;
  return item;
}

std::optional<std::string> FolderItem::ReadablePath() const {
  if (missing_) return std::nullopt;
  return machine::ResolveNative(machine::BootVolumeRoot(), path_, machine::LastLink::Follow);
}

Ref<FolderItem> FolderItem::FromNativePath(const std::string& nativePath) {
  if (nativePath.empty()) return nullptr;
  return New<FolderItem>(nativePath);
}

std::string FolderItem::POSIXPath() const {
  const std::string root = machine::BootVolumeRoot();
  if (root == "/" || !machine::LiesInVolume(root, path_)) return path_;
  return path_ == root ? "/" : path_.substr(root.size());
}

std::string FolderItem::URLPath() const { return detail::FileURL(POSIXPath(), Directory()); }

std::string detail::FileURL(const std::string& path, bool folder) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string url = "file://";
  for (unsigned char c : path) {
    if (IsUnreserved(c)) {
      url += static_cast<char>(c);
    } else {
      url += '%';
      url += kHex[c >> 4];
      url += kHex[c & 15];
    }
  }
  if (folder && url.back() != '/') url += '/';
  return url;
}

std::string FolderItem::ShellPath() const {
  std::string out = "'";
  for (char c : POSIXPath()) {
    if (c == '\'') out += "'\\''";
    else out += c;
  }
  out += "'";
  return out;
}

std::string FolderItem::Name() const {
  if (path_ == "/") return "/";
  return fs::path(path_).filename().string();
}

std::string FolderItem::DisplayName() const {
  std::string name = Name();
  // ".app" is four ASCII bytes: cutting bytes keeps a name that is no UTF-8 intact.
  if (name.size() > 4 && Equals(name.substr(name.size() - 4), ".app") && Directory()) name.resize(name.size() - 4);
  return name;
}

bool FolderItem::Exists() const {
  struct stat st;
  return !missing_ && lstat(path_.c_str(), &st) == 0;
}

bool FolderItem::Directory() const {
  std::error_code ec;
  return !missing_ && fs::is_directory(fs::symlink_status(path_, ec));
}

bool FolderItem::IsAlias() const {
  std::error_code ec;
  return !missing_ && fs::is_symlink(fs::symlink_status(path_, ec));
}

int64_t FolderItem::Length() const {
  struct stat st;
  if (missing_ || lstat(path_.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return 0;
  return static_cast<int64_t>(st.st_size);
}

std::string FolderItem::MacType() const { return missing_ ? std::string() : machine::TypeCode(path_); }

bool FolderItem::SameFolder(const FolderItem& other) const {
  // Only an alias needs resolving: asking a folder who it is reads nothing of it.
  auto place = [](const FolderItem& item) { return item.IsAlias() ? item.ReadablePath() : item.path_; };
  const std::optional<std::string> mine = missing_ ? std::nullopt : place(*this);
  const std::optional<std::string> theirs = other.missing_ ? std::nullopt : place(other);
  struct stat a, b;
  return mine && theirs && stat(mine->c_str(), &a) == 0 && stat(theirs->c_str(), &b) == 0 && S_ISDIR(a.st_mode) &&
         S_ISDIR(b.st_mode) && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

int FolderItem::Count() const {
  if (!Directory()) return 0;
  return static_cast<int>(Listing(path_)->size());
}

Ref<FolderItem> FolderItem::TrueItem(int index) const {
  if (index < 1 || !Directory()) return nullptr;
  const auto names = Listing(path_);
  if (static_cast<size_t>(index) > names->size()) return nullptr;
  return New<FolderItem>((fs::path(path_) / (*names)[static_cast<size_t>(index - 1)]).string());
}

Ref<FolderItem> FolderItem::Item(int index) const {
  Ref<FolderItem> item = TrueItem(index);
  if (!item || !item->IsAlias()) return item;
  return Resolved(item->path_, true);
}

Ref<FolderItem> FolderItem::Child(const std::string& name) const {
  if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..") return nullptr;
  const std::string path = path_ == "/" ? "/" + name : path_ + "/" + name;
  if (missing_) return Resolved(path, true);  // still missing, named as asked
  // The folders above are no links: only a link here, or in this item's place, has to be resolved.
  struct stat st;
  if (!IsAlias() && (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))) return New<FolderItem>(path);
  return Resolved(path, true);
}

Ref<FolderItem> FolderItem::Parent() const {
  // A volume's root has no parent, also when the boot volume is a folder standing in for a Mac.
  if (path_ == "/" || path_.empty() || path_ == machine::BootVolumeRoot()) return nullptr;
  std::string parent = fs::path(path_).parent_path().string();
  return parent.empty() ? nullptr : New<FolderItem>(parent);
}

Ref<Picture> FolderItem::OpenAsPicture() const {
  seams::PictureRead(path_);
  const auto path = ReadablePath();
  std::error_code ec;
  if (!path || !fs::is_regular_file(*path, ec)) return nullptr;
  return Picture::FromFile(*path);
}

std::string FolderItem::ReadAll() const {
  const auto path = ReadablePath();
  if (!path) return {};
  std::ifstream in(*path, std::ios::binary);
  if (!in) return {};
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

Ref<FolderItem> Volume(int index) {
  if (index != 0) return nullptr;
  return FolderItem::FromNativePath(machine::BootVolumeRoot());
}

Ref<FolderItem> GetFolderItem(const std::string& path, int pathType) {
  if (path.empty() || pathType != 1) return nullptr;
  // Taken from the volume's root, links resolved inside it: the path cannot lead out of the volume.
  const std::string root = machine::BootVolumeRoot();
  const auto resolved = machine::ResolveInVolume(root, path, machine::LastLink::Follow);
  if (resolved) return FolderItem::FromNativePath(machine::NativePathOf(root, *resolved));
  // A loop: the item is missing, named by the path as asked.
  const std::string asked = fs::path("/" + path).lexically_normal().string();
  Ref<FolderItem> missing = New<FolderItem>(machine::NativePathOf(root, asked));
  missing->missing_ = true;
  return missing;
}

Ref<FolderItem> SpecialFolder::Applications() {
  Ref<FolderItem> apps = GetFolderItem("/Applications", 1);
  return apps && apps->Directory() ? apps : nullptr;
}

}  // namespace fw
