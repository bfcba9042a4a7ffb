#pragma once

#include <string>
#include <vector>

#include "framework/Framework.h"
#include "framework/Listbox.h"

class KorvidCanvas;

// The window that lists the system extensions OS X 10.8 will not load: kernel extensions and
// loadable bundles in the three extension folders whose executable has no 64-bit Intel part and
// which are not Apple's own. Opening the window walks the folders once and queues every candidate;
// then a timer tests one candidate every 10 ms with `file`, newest first, so that the window
// stays live while the list fills. The list is never refreshed; closing the window ends the scan.
class SystemExtensionsWindow : public fw::Window {
 public:
  // The one extensions window; a new one is built, opened, and walks the folders afresh.
  static fw::Ref<SystemExtensionsWindow> Instance() { return fw::ImplicitInstance<SystemExtensionsWindow>(); }

  // The candidates still to be tested: appended by the walk, taken from the end by each tick.
  std::vector<fw::Ref<fw::FolderItem>> itemsToCheck;

  // Controls, in creation order.
  fw::Ref<fw::Canvas> Canvas2() const;
  fw::Ref<fw::Listbox> List() const;
  fw::Ref<fw::Label> StaticText1() const;
  fw::Ref<fw::PushButton> RevealButton() const;
  fw::Ref<fw::Timer> Timer1() const;
  fw::Ref<fw::ProgressBar> bar() const;
  fw::Ref<KorvidCanvas> Canvas1() const;
  fw::Ref<fw::Label> StaticText2() const;
  fw::Ref<fw::Canvas> hKEXT() const;

  void List_Change(fw::Listbox& sender);
  void RevealButton_Action(fw::PushButton& sender);
  void Timer1_Action(fw::Timer& sender);
  bool hKEXT_MouseDown(fw::Canvas& sender, int x, int y);
  void hKEXT_MouseUp(fw::Canvas& sender, int x, int y);

  // Closes this window (the menu item "FileClose" while it is in front).
  bool FileClose_Action();

  // One tick of the scan: takes the last queued item and lists it when it qualifies; with the
  // queue empty, hides the bar and stops the timer.
  void CheckNExt();
  // Queues the kexts and bundles of a folder; a kext's Plugins folder is walked in its place.
  // A nil or missing folder, or one this window has walked already, adds nothing.
  void CheckFolder(const fw::Ref<fw::FolderItem>& folder);

 protected:
  void Layout() override;
  void CreateControls() override;
  void CreateControls0();
  void AddMenuHandlers() override;
  void Event_Open() override;

 private:
  // Each folder walked: a Plugins folder that leads back into one already walked is not walked
  // again.
  std::vector<fw::Ref<fw::FolderItem>> walkedFolders_;
};
