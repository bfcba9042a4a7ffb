// What the desktop offers for files: its icons, and its file manager.
#pragma once

#include <string>

#include "framework/FolderItem.h"
#include "framework/Picture.h"

namespace fw::Desktop {

enum class IconKind { Document, Folder, Application, Package, Link };

// The desktop theme's icon for a kind of item, size × size pixels (size at least 1, at most 1024).
// Never nil: the toolkit's own icons stand in where the theme has none, a plain square where there
// is no toolkit.
Ref<Picture> ThemeIcon(IconKind kind, int size);

// The picture of an icon or image file, size × size pixels. Of the several pictures an .icns file
// holds, the smallest that is at least `size` is taken (the largest when none is). Nil when the file
// cannot be read as a picture.
Ref<Picture> IconFromFile(const std::string& nativePath, int size);

// Shows the item selected in the desktop's file manager: the FileManager1 service's ShowItems over
// the session D-Bus, else the folder that holds the item opened with xdg-open. True when either was
// reached. A file manager (or bus) that has not answered within three seconds counts as not reached.
// Tests record the item instead (fw::testing::RecordRevealedItems).
bool RevealInFileManager(const FolderItem& item);

}  // namespace fw::Desktop
