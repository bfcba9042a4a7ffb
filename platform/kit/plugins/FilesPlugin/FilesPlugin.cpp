// Files as the Finder sees them, on Linux: bundles read from their Info.plist (both layouts), file
// URLs, paths inside the boot volume, icons from a bundle's .icns or the desktop theme, and
// revealing an item in the desktop's file manager.
#include <string>
#include <vector>

#include "../PluginSupport.h"
#include "framework/Desktop.h"
#include "framework/FolderItem.h"
#include "framework/Text.h"
#include "kit/Binding.h"
#include "kit/Declarations.h"
#include "machine/Machine.h"

namespace {

using Handle = fw::Ref<fw::Object>;
using kit::plugin::Guarded;

// The objects behind the kit's CFURLMBS, CFBundleMBS and CFStringMBS.
class FileURL : public fw::Object {
 public:
  // Holds a native path exactly as given; nothing checks that the file exists or is a folder.
  explicit FileURL(std::string path) : path(std::move(path)) {}
  const std::string path;  // native path
};

class Bundle : public fw::Object {
 public:
  explicit Bundle(machine::Bundle bundle) : bundle(std::move(bundle)) {}
  const machine::Bundle bundle;
};

class Text : public fw::Object {
 public:
  explicit Text(std::string text) : text(std::move(text)) {}
  const std::string text;
};

// Another plug-in's object, or a fake's, is none of ours: it answers nothing.
template <class T>
const T* Of(const Handle& handle) {
  // A nil handle, or a handle of another class, yields nullptr, so each entry point below answers
  // its neutral value instead of failing.
  return dynamic_cast<const T*>(handle.Get());
}

// The length test keeps a bare ".app" from counting: "Mail.app" (8 characters) has its last four
// compared, but ".app" (4) does not.
bool EndsWithApp(const std::string& name) { return name.size() > 4 && fw::Equals(name.substr(name.size() - 4), ".app"); }

Handle NewURLOfFile(const fw::Ref<fw::FolderItem>& file) {
  // Guarded passes the framework's own exceptions through and turns any other failure into a nil
  // handle, as in every entry point here.
  return Guarded(Handle(), [&]() -> Handle { return file ? fw::New<FileURL>(file->NativePath()) : nullptr; });
}

Handle BundleAt(const std::string& path) {
  auto bundle = machine::Bundle::Open(path);
  return bundle ? fw::New<Bundle>(std::move(*bundle)) : nullptr;
}

Handle CreateBundleFromURL(const Handle& url) {
  return Guarded(Handle(), [&]() -> Handle {
    const FileURL* u = Of<FileURL>(url);
    return u ? BundleAt(u->path) : nullptr;
  });
}

Handle CreateBundleFromFile(const fw::Ref<fw::FolderItem>& file) {
  return Guarded(Handle(), [&]() -> Handle { return file ? BundleAt(file->NativePath()) : nullptr; });
}

Handle BundleIdentifier(const Handle& bundle) {
  return Guarded(Handle(), [&]() -> Handle {
    const Bundle* b = Of<Bundle>(bundle);
    // A foreign handle and a bundle without a string CFBundleIdentifier both leave id empty, so
    // both give nil.
    auto id = b ? b->bundle.Identifier() : std::nullopt;
    return id ? fw::New<Text>(std::move(*id)) : nullptr;
  });
}

Handle BundleExecutableFile(const Handle& bundle) {
  return Guarded(Handle(), [&]() -> Handle {
    const Bundle* b = Of<Bundle>(bundle);
    auto path = b ? b->bundle.ExecutablePath() : std::nullopt;
    return path ? fw::New<FileURL>(std::move(*path)) : nullptr;
  });
}

std::string StringStr(const Handle& text) {
  const Text* t = Of<Text>(text);
  return t ? t->text : std::string();
}

fw::Ref<fw::FolderItem> URLFile(const Handle& url) {
  return Guarded(fw::Ref<fw::FolderItem>(), [&] {
    const FileURL* u = Of<FileURL>(url);
    return u ? fw::FolderItem::FromNativePath(u->path) : nullptr;
  });
}

std::string Unixpath(const fw::FolderItem& item) { return item.POSIXPath(); }

// Walks from the item up through its parents, collecting display names, then joins them
// root-first, leaving out the volume's root unless the item is the root. For /usr/share/a.txt with
// ":" the result is usr:share:a.txt.
std::string DisplayPath(const fw::FolderItem& item, const std::string& delimiter) {
  return Guarded(std::string(), [&] {
    std::vector<std::string> names;
    // The item is reopened from its native path because the walk needs a Ref and the parameter is
    // a plain reference.
    for (fw::Ref<fw::FolderItem> at = fw::FolderItem::FromNativePath(item.NativePath()); at; at = at->Parent()) {
      if (!at->Parent()) {
        if (names.empty()) names.push_back(at->Name());  // the volume's root names itself
        break;
      }
      names.push_back(at->DisplayName());
    }
    std::string path;
    for (auto it = names.rbegin(); it != names.rend(); ++it) path += (path.empty() ? "" : delimiter) + *it;
    return path;
  });
}

// windowsFlags is ignored. A missing item gives nil and an alias gets the link icon. A folder
// first tries its bundle's own icon file. A plain file typed APPL gets the application icon, and
// any other file gets the document icon.
fw::Ref<fw::Picture> Icon(const fw::FolderItem& item, int width, int windowsFlags) {
  (void)windowsFlags;
  using fw::Desktop::IconKind;
  return Guarded(fw::Ref<fw::Picture>(), [&]() -> fw::Ref<fw::Picture> {
    if (!item.Exists()) return nullptr;
    IconKind kind = IconKind::Document;
    if (item.IsAlias()) {
      kind = IconKind::Link;
    } else if (item.Directory()) {
      auto bundle = machine::Bundle::Open(item.NativePath());
      if (auto file = bundle ? bundle->IconFilePath() : std::nullopt)
        if (auto picture = fw::Desktop::IconFromFile(*file, width)) return picture;
      // A name ending in .app wins over being a bundle. A folder with a readable Info.plist but
      // another name is a package, and one without is a plain folder.
      kind = EndsWithApp(item.Name()) ? IconKind::Application : bundle ? IconKind::Package : IconKind::Folder;
    } else if (fw::Equals(item.MacType(), "APPL")) {
      kind = IconKind::Application;
    }
    return fw::Desktop::ThemeIcon(kind, width);
  });
}

bool SelectFile(const fw::Ref<fw::FolderItem>& file) {
  return Guarded(false, [&] { return file && fw::Desktop::RevealInFileManager(*file); });
}

// Each row pairs a declaration name with its entry point. RegisterExports skips rows that lack
// either, and a later plug-in that publishes the same name replaces this one.
const KitExport kExports[] = {
    kit::Export(kit::decl::kNewCFURLMBSFile, &NewURLOfFile),
    kit::Export(kit::decl::kCreateBundleFromURL, &CreateBundleFromURL),
    kit::Export(kit::decl::kCreateBundleFromFile, &CreateBundleFromFile),
    kit::Export(kit::decl::kBundleIdentifier, &BundleIdentifier),
    kit::Export(kit::decl::kBundleExecutableFile, &BundleExecutableFile),
    kit::Export(kit::decl::kStringStr, &StringStr),
    kit::Export(kit::decl::kURLFile, &URLFile),
    kit::Export(kit::decl::kUnixpath, &Unixpath),
    kit::Export(kit::decl::kDisplayPath, &DisplayPath),
    kit::Export(kit::decl::kIcon, &Icon),
    kit::Export(kit::decl::kSelectFile, &SelectFile),
};

}  // namespace

WENDRIK_KIT_PUBLISH(kExports)
