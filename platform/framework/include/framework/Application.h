#pragma once

#include <functional>
#include <string>
#include <vector>

#include "framework/Menu.h"
#include "framework/Object.h"
#include "framework/Property.h"

namespace fw {

class FolderItem;

class Application : public Object {
 public:
  Application();
  ~Application() override;

  Property<Ref<fw::MenuBar>> MenuBar;

  // The running program's executable file.
  Ref<FolderItem> ExecutableFile() const;

  void AddMenuHandler(const std::string& itemName, std::function<bool()> handler);
  bool HandleMenuCommand(const std::string& itemName);

  // Raised once when the application opens, after start-up.
  virtual void Event_Open() {}
  // Raised for an exception that left an event or menu handler. True: handled, the program goes on.
  virtual bool Event_UnhandledException(const RuntimeException&) { return false; }

  // Ends the event loop with this exit code. Repeating it is harmless: the first code stands.
  static void Quit(int exitCode = 0);
  static bool Quitting();

  // The registered application object; nil before one is registered.
  static Ref<Application> Current();
  static void Register(const Ref<Application>& app);

 private:
  MenuHandlers menuHandlers_;
};

// The running program's executable file (what Application.ExecutableFile answers).
Ref<FolderItem> ExecutableFile();

// The bundle's Resources folder, worked out afresh on every call: the executable, its folder, the
// Contents folder, then its child "Resources" (nil included). A nil step before the last raises
// NilObjectException.
Ref<FolderItem> GetApplicationBundleResources();

// A top-level string of the bundle's Contents/Info.plist (the Contents folder found from the
// executable, as above). Empty when the file, the key or a folder on the way is missing.
std::string BundleInfoString(const std::string& key);

// Routes a menu command by item name: focused control, front window, then the application.
// A QuitMenuItem that nobody handles quits, and an unhandled "FileClose" closes the front window.
// Answers whether the command was taken.
bool DoMenuCommand(const std::string& itemName);

}  // namespace fw
