// Launch Services on Linux: applications are the bundles in the boot volume's Applications folder
// (and its sub-folders, four levels deep), known by the identifier in their Contents/Info.plist.
#include <string>

#include "../PluginSupport.h"
#include "framework/FolderItem.h"
#include "kit/Binding.h"
#include "kit/Declarations.h"
#include "machine/Machine.h"

namespace {

// The application bundle whose identifier equals bundleID, ignoring case; nil when there is none.
// Lookups by creator code or by name alone are not supported here: they find nothing.
fw::Ref<fw::FolderItem> FindApplicationForInfo(const std::string& creator, const std::string& bundleID,
                                               const std::string& name) {
  (void)creator;
  (void)name;
  return kit::plugin::Guarded(fw::Ref<fw::FolderItem>(), [&]() -> fw::Ref<fw::FolderItem> {
    auto path = machine::FindApplicationByBundleId(machine::BootVolumeRoot(), bundleID);
    if (!path) return nullptr;
    return fw::FolderItem::FromNativePath(*path);
  });
}

const KitExport kExports[] = {
    kit::Export(kit::decl::kFindApplicationForInfo, &FindApplicationForInfo),
};

}  // namespace

WENDRIK_KIT_PUBLISH(kExports)
