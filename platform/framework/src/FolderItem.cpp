#include "framework/FolderItem.h"

#include <QUrl>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "Seams.h"
#include "framework/Picture.h"
#include "framework/Text.h"
#include "machine/Machine.h"

namespace fs = std::filesystem;

namespace fw {

namespace {

std::string Normalise(std::string path) {
  if (path.empty()) return path;
  std::string out = fs::path(path).lexically_normal().string();
  while (out.size() > 1 && out.back() == '/') out.pop_back();
  return out;
}

// Children of a folder in name order, without following links; cached for the last folder asked,
// so that walking a folder by index costs one listing, not one per child.
const std::vector<std::string>& Listing(const std::string& folder) {
  static std::string cachedFolder;
  static fs::file_time_type cachedTime;
  static std::vector<std::string> cached;
  std::error_code ec;
  auto time = fs::last_write_time(folder, ec);
  if (!ec && folder == cachedFolder && time == cachedTime) return cached;
  cached.clear();
  cachedFolder = folder;
  cachedTime = time;
  for (fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec), end; !ec && it != end;
       it.increment(ec)) {
    std::string name = it->path().filename().string();
    cached.push_back(name);
  }
  std::sort(cached.begin(), cached.end());
  if (ec) cachedFolder.clear();
  return cached;
}

}  // namespace

FolderItem::FolderItem(std::string nativePath) : path_(Normalise(std::move(nativePath))) {}

Ref<FolderItem> FolderItem::FromNativePath(const std::string& nativePath) {
  if (nativePath.empty()) return nullptr;
  return New<FolderItem>(nativePath);
}

std::string FolderItem::POSIXPath() const {
  std::string root = machine::BootVolumeRoot();
  if (root == "/") return path_;
  if (path_ == root) return "/";
  if (path_.size() > root.size() && path_.compare(0, root.size(), root) == 0 && path_[root.size()] == '/')
    return path_.substr(root.size());
  return path_;
}

std::string FolderItem::URLPath() const {
  std::string posix = POSIXPath();
  if (Directory() && posix.back() != '/') posix += '/';
  return QUrl::fromLocalFile(QString::fromStdString(posix)).toEncoded().toStdString();
}

std::string FolderItem::ShellPath() const {
  std::string out = "'";
  for (char c : path_) {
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
  if (Directory() && name.size() > 4 && Equals(Right(name, 4), ".app")) return Left(name, Len(name) - 4);
  return name;
}

bool FolderItem::Exists() const {
  struct stat st;
  return lstat(path_.c_str(), &st) == 0;
}

bool FolderItem::Directory() const {
  std::error_code ec;
  return fs::is_directory(fs::symlink_status(path_, ec));
}

bool FolderItem::IsAlias() const {
  std::error_code ec;
  return fs::is_symlink(fs::symlink_status(path_, ec));
}

int64_t FolderItem::Length() const {
  std::error_code ec;
  if (!fs::is_regular_file(fs::symlink_status(path_, ec))) return 0;
  auto size = fs::file_size(path_, ec);
  return ec ? 0 : static_cast<int64_t>(size);
}

std::string FolderItem::MacType() const { return machine::TypeCode(path_); }

int FolderItem::Count() const {
  if (!Directory()) return 0;
  return static_cast<int>(Listing(path_).size());
}

Ref<FolderItem> FolderItem::TrueItem(int index) const {
  if (index < 1 || !Directory()) return nullptr;
  const auto& names = Listing(path_);
  if (static_cast<size_t>(index) > names.size()) return nullptr;
  return New<FolderItem>((fs::path(path_) / names[static_cast<size_t>(index - 1)]).string());
}

Ref<FolderItem> FolderItem::Item(int index) const {
  Ref<FolderItem> item = TrueItem(index);
  if (!item || !item->IsAlias()) return item;
  std::error_code ec;
  fs::path target = fs::canonical(item->path_, ec);
  return ec ? nullptr : New<FolderItem>(target.string());
}

Ref<FolderItem> FolderItem::Child(const std::string& name) const {
  if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..") return nullptr;
  return New<FolderItem>((fs::path(path_) / name).string());
}

Ref<FolderItem> FolderItem::Parent() const {
  if (path_ == "/" || path_.empty()) return nullptr;
  std::string parent = fs::path(path_).parent_path().string();
  return parent.empty() ? nullptr : New<FolderItem>(parent);
}

Ref<Picture> FolderItem::OpenAsPicture() const {
  seams::PictureRead(path_);
  std::error_code ec;
  if (!fs::is_regular_file(path_, ec)) return nullptr;
  return Picture::FromFile(path_);
}

std::string FolderItem::ReadAll() const {
  std::ifstream in(path_, std::ios::binary);
  if (!in) return {};
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

Ref<FolderItem> Volume(int index) {
  if (index != 0) return nullptr;
  return FolderItem::FromNativePath(machine::BootVolumeRoot());
}

Ref<FolderItem> GetFolderItem(const std::string& path, int pathType) {
  if (path.empty() || pathType != 1) return nullptr;
  std::string root = machine::BootVolumeRoot();
  if (path[0] != '/') return FolderItem::FromNativePath(root + "/" + path);
  return FolderItem::FromNativePath(root == "/" ? path : root + path);
}

Ref<FolderItem> SpecialFolder::Applications() {
  Ref<FolderItem> apps = GetFolderItem("/Applications", 1);
  return apps && apps->Directory() ? apps : nullptr;
}

}  // namespace fw
