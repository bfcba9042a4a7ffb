// Items as the Finder shows them: paths, icons, and revealing an item.
#pragma once

#include <string>

#include "framework/FolderItem.h"
#include "framework/Picture.h"

namespace kit {

// Each raises NilObjectException for a nil item.
// The POSIX path as the Mac sees it, inside the boot volume ("/Library/Extensions").
std::string UnixpathMBS(const fw::Ref<fw::FolderItem>& item);
// The display names of the item's folders and of the item, from the boot volume's root down,
// joined with the delimiter ("Library/Extensions"); an application bundle shows without ".app".
// The volume's root itself gives its own name.
std::string DisplayPathMBS(const fw::Ref<fw::FolderItem>& item, const std::string& delimiter);
// The item's icon, width × width pixels: a bundle's own icon (CFBundleIconFile in its resources),
// else the desktop theme's icon for the item's kind (folder, application, bundle, link, document).
// Nil only for an item that does not exist. WindowsFlags is not used here.
fw::Ref<fw::Picture> IconMBS(const fw::Ref<fw::FolderItem>& item, int width, int windowsFlags);

struct NSWorkspaceMBS {
  // Shows the item selected in the desktop's file manager, else opens its folder. True when either
  // was reached; False for a nil item.
  static bool selectFile(const fw::Ref<fw::FolderItem>& file);
};

}  // namespace kit

using kit::DisplayPathMBS;
using kit::IconMBS;
using kit::NSWorkspaceMBS;
using kit::UnixpathMBS;
