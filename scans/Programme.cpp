#include "scans/Programme.h"

#include <exception>

#include "common/KorvidCanvas.h"
#include "framework/Shell.h"
#include "info/InfoWindow.h"
#include "kit/CoreFoundation.h"
#include "kit/Finder.h"
#include "kit/NSException.h"
#include "scans/ScanControls.h"

namespace {

// Applications of every kind: bundles, and single files of type "APPL".
constexpr const char* kApplicationsQuery =
    "kMDItemContentType=\"com.apple.application-bundle\" or kMDItemContentType=\"com.apple.application\" or "
    "kMDItemContentType=\"com.apple.application-file\"";

// Appends an element to the window's queue; the bar's maximum counts it.
void Queue(Programme& window, fw::Ref<fw::Object> element) {
  window.itemsToCheck.push_back(std::move(element));
  window.barMaximum += 1;
}

// Whether the bundle's executable holds PowerPC code and no 32-bit Intel code, as the `file`
// command describes it. Anything that is no bundle with an executable file holds none.
bool RunsOnlyAsPowerPC(const fw::Ref<fw::FolderItem>& item) {
  fw::Ref<CFBundleMBS> bundle = CreateBundleMBS(NewCFURLMBSFile(item));
  if (!bundle) return false;
  fw::Ref<CFURLMBS> url = bundle->ExecutableFile();
  if (!url) return false;
  fw::Ref<fw::FolderItem> executable = url->File();
  if (!executable) return false;

  fw::Ref<fw::Shell> sh = fw::New<fw::Shell>();
  sh->Execute("file " + executable->ShellPath());
  // The whole output counts, the path it repeats included.
  const std::string output = fw::DefineEncoding(sh->Result.Get(), "ASCII");
  if (fw::InStr(output, "i386") > 0) return false;
  if (fw::InStr(output, "ppc") == 0 && fw::InStr(output, "powerpc") == 0) return false;
  fw::System::DebugLog("PPC app found");
  return true;
}

}  // namespace

void Programme::Layout() { DeclareScanWindow(*this, "Installierte Power-PC-Programme"); }

void Programme::CreateControls() { CreateControls0(); }

void Programme::CreateControls0() {
  static const ControlRow kControls[] = {
      ScanLettering(),
      HitList(" \tName\tim Ordner", 3, "20,30%").OnChange(&Programme::List_Change),
      Query("SpotlightQuery1").On(&fw::SpotlightQuery::Changed, &Programme::SpotlightQuery1_Changed),
      FootLabel("StaticText1", 518, 1, "Diese Programme werden nicht unter OS X 10.8 laufen."),
      FinderButton().OnAction(&Programme::RevealButton_Action),
      ScanTimer().OnAction(&Programme::Timer1_Action),
      ScanBar(6),
      ScanBanner(),
      FootLabel("StaticText2", 544, 5, "Sie müssten eventuell Ersatz suchen."),
      ScanHelp("hRAM").OnClick(&Programme::hRAM_MouseDown, &Programme::hRAM_MouseUp),
  };
  BuildControls(*this, kControls);
}

// ---- controls ------------------------------------------------------------------------------

fw::Ref<fw::Canvas> Programme::Canvas2() const { return ControlAs<fw::Canvas>("Canvas2"); }
fw::Ref<fw::Listbox> Programme::List() const { return ControlAs<fw::Listbox>("List"); }
fw::Ref<fw::SpotlightQuery> Programme::SpotlightQuery1() const {
  return ControlAs<fw::SpotlightQuery>("SpotlightQuery1");
}
fw::Ref<fw::Label> Programme::StaticText1() const { return ControlAs<fw::Label>("StaticText1"); }
fw::Ref<fw::PushButton> Programme::RevealButton() const { return ControlAs<fw::PushButton>("RevealButton"); }
fw::Ref<fw::Timer> Programme::Timer1() const { return ControlAs<fw::Timer>("Timer1"); }
fw::Ref<fw::ProgressBar> Programme::bar() const { return ControlAs<fw::ProgressBar>("bar"); }
fw::Ref<KorvidCanvas> Programme::Canvas1() const { return ControlAs<KorvidCanvas>("Canvas1"); }
fw::Ref<fw::Label> Programme::StaticText2() const { return ControlAs<fw::Label>("StaticText2"); }
fw::Ref<fw::Canvas> Programme::hRAM() const { return ControlAs<fw::Canvas>("hRAM"); }

// ---- events --------------------------------------------------------------------------------

void Programme::List_Change(fw::Listbox& sender) { RevealButton()->Enabled = sender.ListIndex >= 0; }

void Programme::SpotlightQuery1_Changed(fw::SpotlightQuery&, const fw::SpotlightQuery::Items& added,
                                        const fw::SpotlightQuery::Items&, const fw::SpotlightQuery::Items&) {
  // Changed and removed items are of no use: a row, once added, stays.
  if (fw::Ref<fw::Timer> timer = Timer1()) timer->Mode = fw::Timer::kModeMultiple;
  for (const fw::Ref<fw::SpotlightItem>& item : added) {
    Queue(*this, item);
    fw::YieldToBackgroundTask();
  }
  UpdateBar();
}

void Programme::RevealButton_Action(fw::PushButton&) {
  try {
    try {
      fw::Ref<fw::Listbox> list = List();
      fw::Ref<fw::FolderItem> item = fw::Cast<fw::FolderItem>(list->CellTag(list->ListIndex, 0));
      if (item) NSWorkspaceMBS::selectFile(item);
    } catch (const NSExceptionMBS&) {
      // The Finder could not be reached: the button does nothing.
    }
  } catch (const fw::RuntimeException&) {
    // No row selected, or no item in it: the button does nothing.
  }
}

void Programme::Timer1_Action(fw::Timer& sender) {
  if (itemsToCheck.empty()) {
    sender.Mode = fw::Timer::kModeOff;
    barValue = barMaximum;
    bar()->Visible = false;  // for the rest of the window's life
  } else {
    // The most recently queued element first.
    fw::Ref<fw::Object> element = std::move(itemsToCheck.back());
    itemsToCheck.pop_back();
    barValue += 1;
    if (fw::Ref<fw::SpotlightItem> found = fw::TryCast<fw::SpotlightItem>(element)) {
      Check(found->File);
    } else if (fw::Ref<fw::FolderItem> item = fw::TryCast<fw::FolderItem>(element)) {
      Check(item);
    }
  }
  UpdateBar();
}

bool Programme::hRAM_MouseDown(fw::Canvas&, int, int) { return true; }

void Programme::hRAM_MouseUp(fw::Canvas&, int, int) { InfoWindow::Instance()->ShowRosetta(); }

void Programme::AddMenuHandlers() {
  AddMenuHandler("FileClose", [this] { return FileClose_Action(); });
}

void Programme::Event_Open() {
  try {
    dic = fw::New<fw::Dictionary>();
    if (fw::Ref<fw::FolderItem> applications = fw::SpecialFolder::Applications()) {
      CheckFolder(applications, 0);
      Timer1()->Mode = fw::Timer::kModeMultiple;
    }
    UpdateBar();
    fw::Ref<fw::SpotlightQuery> query = SpotlightQuery1();
    query->Synchronous = false;
    query->Query = kApplicationsQuery;
    query->Run();
  } catch (const std::exception&) {
    // The scan goes on with what it has; the user sees no message.
  }
}

bool Programme::FileClose_Action() {
  Close();
  return true;
}

// ---- the scan ------------------------------------------------------------------------------

void Programme::Check(const fw::Ref<fw::FolderItem>& item) {
  if (!item) return;
  const std::string key = item->URLPath();
  if (dic->HasKey(key)) return;
  // Taken up from here on, whatever the outcome.
  dic->SetValue(key, item);

  if (!fw::Equals(item->MacType(), "APPL") && !RunsOnlyAsPowerPC(item)) return;

  fw::Ref<fw::Listbox> list = List();
  list->AddRow("");
  const int row = list->LastIndex();
  list->RowPicture(row) = IconMBS(item, 16, 0);
  list->CellTag(row, 0) = fw::Ref<fw::Object>(item);
  list->Cell(row, 1) = item->DisplayName();
  list->Cell(row, 2) = UnixpathMBS(item->Parent());
}

void Programme::CheckFolder(const fw::Ref<fw::FolderItem>& folder, int32_t depth) {
  const int count = folder->Count();
  for (int i = 1; i <= count; ++i) {
    // Aliases are examined as the alias files they are.
    if (fw::Ref<fw::FolderItem> item = folder->TrueItem(i)) {
      if (fw::Equals(item->MacType(), "APPL")) {
        Queue(*this, item);
      } else if (item->Directory()) {
        if (fw::Equals(fw::Right(item->Name(), 4), ".app")) {
          Queue(*this, item);  // a bundle is tested whole, never entered
        } else if (depth < 3) {
          CheckFolder(item, depth + 1);
        }
      }
    }
    fw::YieldToBackgroundTask();
  }
}

void Programme::UpdateBar() {
  fw::Ref<fw::ProgressBar> b = bar();
  if (b->Value != barValue) b->Value = barValue;
  if (b->Maximum != barMaximum) b->Maximum = barMaximum;
}
