// The update framework as the kit offers it: loaded at run time from a folder, then one updater
// that checks the publisher's feed in the background or when the user asks.
#pragma once

#include "framework/FolderItem.h"
#include "framework/Object.h"

namespace kit {

class SUUpdaterMBS : public fw::Object {
 public:
  // Loads the update framework in the folder. True when it is loaded; False for a nil item, a
  // folder that is missing or empty, or a library that does not load. Never raises.
  static bool LoadFramework(const fw::Ref<fw::FolderItem>& file);

  // The updater of the running program. Raises NSExceptionMBS when the update framework is not
  // loaded or cannot start (for example when the bundle names no usable feed).
  SUUpdaterMBS();
  ~SUUpdaterMBS() override;

  // Both return at once; the check runs on the event loop and reports through the update
  // framework's own dialogs. The background check says nothing unless a newer version is found.
  void checkForUpdatesInBackground();
  void checkForUpdates();

 private:
  fw::Ref<fw::Object> native_;
};

}  // namespace kit

using kit::SUUpdaterMBS;
