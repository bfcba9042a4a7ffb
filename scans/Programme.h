#pragma once

#include <cstdint>
#include <vector>

#include "framework/Framework.h"
#include "framework/Listbox.h"
#include "framework/Spotlight.h"

class KorvidCanvas;

// The window that lists installed applications with PowerPC code and no 32-bit Intel code, which
// OS X 10.8 no longer runs. Candidates come from a walk of the Applications folder when the window
// opens and from a live Spotlight query; all of them wait on one queue, and a timer tests one every
// 10 ms, so that the window stays live while the list fills. Rows are only ever appended.
class Programme : public fw::Window {
 public:
  // The one scan window; a new one is built, opened, and starts scanning from nothing.
  static fw::Ref<Programme> Instance() { return fw::ImplicitInstance<Programme>(); }

  // Every item taken up by Check, listed or not, by its URL path. Made by the Open event.
  fw::Ref<fw::Dictionary> dic;
  // The queue: FolderItems from the walk, SpotlightItems from the query. Appended at the end and
  // taken from the end.
  std::vector<fw::Ref<fw::Object>> itemsToCheck;
  int32_t barValue = 0;    // elements taken from the queue so far
  int32_t barMaximum = 0;  // elements put on the queue so far, duplicates included

  // Controls, in creation order.
  fw::Ref<fw::Canvas> Canvas2() const;
  fw::Ref<fw::Listbox> List() const;
  fw::Ref<fw::SpotlightQuery> SpotlightQuery1() const;
  fw::Ref<fw::Label> StaticText1() const;
  fw::Ref<fw::PushButton> RevealButton() const;
  fw::Ref<fw::Timer> Timer1() const;
  fw::Ref<fw::ProgressBar> bar() const;
  fw::Ref<KorvidCanvas> Canvas1() const;
  fw::Ref<fw::Label> StaticText2() const;
  fw::Ref<fw::Canvas> hRAM() const;

  void List_Change(fw::Listbox& sender);
  void SpotlightQuery1_Changed(fw::SpotlightQuery& sender, const fw::SpotlightQuery::Items& added,
                               const fw::SpotlightQuery::Items& changed, const fw::SpotlightQuery::Items& removed);
  void RevealButton_Action(fw::PushButton& sender);
  void Timer1_Action(fw::Timer& sender);
  bool hRAM_MouseDown(fw::Canvas& sender, int x, int y);
  void hRAM_MouseUp(fw::Canvas& sender, int x, int y);

  bool FileClose_Action();

  // Tests one item and appends its row when it holds PowerPC code and no 32-bit Intel code (or is
  // a single-file application of type "APPL"). An item is taken up once in the window's life.
  void Check(const fw::Ref<fw::FolderItem>& item);
  // Queues the applications in a folder and, below depth 3, in its subfolders; bundles are queued,
  // never entered.
  void CheckFolder(const fw::Ref<fw::FolderItem>& folder, int32_t depth);
  void UpdateBar();

 protected:
  void Layout() override;
  void CreateControls() override;
  void CreateControls0();
  void AddMenuHandlers() override;
  void Event_Open() override;
};
