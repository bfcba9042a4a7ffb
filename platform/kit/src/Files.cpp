// The program's side of the kit's bundle, URL, path, icon and reveal operations; every call goes
// through the table of entry points.
#include "kit/Binding.h"
#include "kit/CoreFoundation.h"
#include "kit/Declarations.h"
#include "kit/Finder.h"

namespace kit {

namespace {

using Handle = fw::Ref<fw::Object>;

// A nil handle from the plug-in becomes a nil result instead of a wrapper around nothing, so
// callers test the returned Ref.
template <class T>
fw::Ref<T> Wrap(Handle native) {
  return native ? fw::New<T>(std::move(native)) : nullptr;
}

// A nil url passes a nil handle on, which the plug-in answers with nil.
Handle NativeOf(const fw::Ref<CFURLMBS>& url) { return url ? url->Native() : nullptr; }

}  // namespace

// A handle that is not backed by the plug-in's Text reads as the empty string.
std::string CFStringMBS::str() const { return decl::kStringStr(Native()); }

fw::Ref<fw::FolderItem> CFURLMBS::File() const {
  return decl::kURLFile(Native());
}

fw::Ref<CFStringMBS> CFBundleMBS::Identifier() const {
  return Wrap<CFStringMBS>(decl::kBundleIdentifier(Native()));
}

fw::Ref<CFURLMBS> CFBundleMBS::ExecutableFile() const {
  return Wrap<CFURLMBS>(decl::kBundleExecutableFile(Native()));
}

fw::Ref<CFURLMBS> NewCFURLMBSFile(const fw::Ref<fw::FolderItem>& file) {
  return Wrap<CFURLMBS>(decl::kNewCFURLMBSFile(file));
}

fw::Ref<CFBundleMBS> CreateBundleMBS(const fw::Ref<CFURLMBS>& url) {
  return Wrap<CFBundleMBS>(decl::kCreateBundleFromURL(NativeOf(url)));
}

fw::Ref<CFBundleMBS> CreateBundleMBS(const fw::Ref<fw::FolderItem>& file) {
  return Wrap<CFBundleMBS>(decl::kCreateBundleFromFile(file));
}

std::string UnixpathMBS(const fw::Ref<fw::FolderItem>& item) {
  fw::FolderItem& file = *item;  // a nil item raises here
  return decl::kUnixpath(file);
}

std::string DisplayPathMBS(const fw::Ref<fw::FolderItem>& item, const std::string& delimiter) {
  // As in UnixpathMBS, dereferencing raises on a nil item before the plug-in is called.
  fw::FolderItem& file = *item;
  return decl::kDisplayPath(file, delimiter);
}

// width and windowsFlags go through unchanged; the plug-in ignores windowsFlags.
fw::Ref<fw::Picture> IconMBS(const fw::Ref<fw::FolderItem>& item, int width, int windowsFlags) {
  fw::FolderItem& file = *item;
  return decl::kIcon(file, width, windowsFlags);
}

// The Ref is passed as it is, so a nil file reaches the plug-in and answers false.
bool NSWorkspaceMBS::selectFile(const fw::Ref<fw::FolderItem>& file) {
  return decl::kSelectFile(file);
}

}  // namespace kit
