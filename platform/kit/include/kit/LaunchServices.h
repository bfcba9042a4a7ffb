#pragma once

#include <string>

#include "framework/FolderItem.h"

namespace kit {

// The application with the creator code, bundle identifier or name; nil when none is found.
fw::Ref<fw::FolderItem> LaunchServicesFindApplicationForInfoMBS(const std::string& creator,
                                                                const std::string& bundleID,
                                                                const std::string& name);

}  // namespace kit

using kit::LaunchServicesFindApplicationForInfoMBS;
