// Bundles, URLs and texts as the kit hands them out. Each object holds what its plug-in made; its
// operations go through the table of entry points.
#pragma once

#include <string>

#include "framework/FolderItem.h"
#include "framework/Object.h"

namespace kit {

// What every object of this header holds: the plug-in's own object behind it.
class CFObjectMBS : public fw::Object {
 public:
  explicit CFObjectMBS(fw::Ref<fw::Object> native) : native_(std::move(native)) {}
  const fw::Ref<fw::Object>& Native() const { return native_; }

 private:
  fw::Ref<fw::Object> native_;
};

class CFStringMBS : public CFObjectMBS {
 public:
  using CFObjectMBS::CFObjectMBS;
  std::string str() const;  // the text, byte for byte
};

class CFURLMBS : public CFObjectMBS {
 public:
  using CFObjectMBS::CFObjectMBS;
  fw::Ref<fw::FolderItem> File() const;  // the item the file URL names; nil when it names none
};

// A bundle: a folder with Contents/Info.plist, or with Info.plist at its top in the flat layout of
// old bundles.
class CFBundleMBS : public CFObjectMBS {
 public:
  using CFObjectMBS::CFObjectMBS;
  // CFBundleIdentifier; nil when the bundle has none.
  fw::Ref<CFStringMBS> Identifier() const;
  // The file CFBundleExecutable names in Contents/MacOS (flat: beside the plist); nil when the
  // bundle names none, or no file is there.
  fw::Ref<CFURLMBS> ExecutableFile() const;
};

// The file URL of an item; nil for a nil item.
fw::Ref<CFURLMBS> NewCFURLMBSFile(const fw::Ref<fw::FolderItem>& file);
// The bundle at a URL or item; nil when it is nil, no folder (a link is none), or holds no
// readable Info.plist. Never raises for what it finds on disk.
fw::Ref<CFBundleMBS> CreateBundleMBS(const fw::Ref<CFURLMBS>& url);
fw::Ref<CFBundleMBS> CreateBundleMBS(const fw::Ref<fw::FolderItem>& file);

}  // namespace kit

using kit::CFBundleMBS;
using kit::CFStringMBS;
using kit::CFURLMBS;
using kit::CreateBundleMBS;
using kit::NewCFURLMBSFile;
