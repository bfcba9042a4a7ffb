/*
 * Lists the system extensions whose bundle identifier does not begin with "com.apple." and whose
 * executable holds no 64-bit Intel code. Event_Open walks three fixed folders, queues kext and
 * bundle items, sets the bar's maximum to the queue's length and turns on the timer. Each tick
 * then calls CheckNExt, which tests one item with the `file` command and may append a row. Rows
 * are only ever appended.
 */
#include "scans/SystemExtensionsWindow.h"

#include <algorithm>

#include "common/KorvidCanvas.h"
#include "framework/Shell.h"
#include "info/InfoWindow.h"
#include "kit/CoreFoundation.h"
#include "kit/Finder.h"
#include "kit/NSException.h"
#include "scans/ScanControls.h"

namespace {

// The folders that hold system extensions, in the order they are walked.
constexpr const char* kExtensionFolders[] = {
    "/System/Library/Extensions",
    "/System/Library/Extensions off",
    "/Library/Extensions",
};

// What `file` says of an executable, as the processor platforms it holds. A phrase counts
// wherever it stands in the output; the closing bracket keeps "ppc" from matching "ppc64".
struct Architecture {
  // Holds up to three phrases; entries left out are null, and Names skips them.
  const char* phrases[3];
  const char* word;  // nullptr: the 64-bit Intel part, which keeps an item off the list
};
constexpr Architecture kArchitectures[] = {
    {{"(for architecture ppc64)"}, "PPC 64bit"},
    {{"(for architecture ppc)"}, "PPC 32bit"},
    {{"(for architecture i386)", "Mach-O bundle i386", "Mach-O object i386"}, "Intel 32bit"},
    {{"(for architecture x86_64)", "Mach-O bundle x86_64", "Mach-O object x86_64"}, nullptr},
};

// True when any of the entry's phrases occurs in the output; an InStr result above 0 counts as
// found.
bool Names(const std::string& output, const Architecture& architecture) {
  for (const char* phrase : architecture.phrases)
    if (phrase && fw::InStr(output, phrase) > 0) return true;
  return false;
}

// The platform words of the output joined by ", " in the order of the table; false when the
// output names a 64-bit Intel part.
bool PlatformWords(const std::string& output, std::string& words) {
  std::vector<std::string> found;
  for (const Architecture& architecture : kArchitectures) {
    if (!Names(output, architecture)) continue;
    // The 64-bit Intel entry is the last in the table, so reaching it drops any words already
    // found.
    if (!architecture.word) return false;
    found.emplace_back(architecture.word);
  }
  // Output that names none of the phrases still returns true with empty words. For example, ppc
  // and i386 give "PPC 32bit, Intel 32bit", and no match gives "".
  words = fw::Join(found, ", ");
  return true;
}

}  // namespace

void SystemExtensionsWindow::Layout() { DeclareScanWindow(*this, "Systemerweiterungen"); }

void SystemExtensionsWindow::CreateControls() { CreateControls0(); }

void SystemExtensionsWindow::CreateControls0() {
  static const ControlRow kControls[] = {
      ScanLettering(),
      HitList(" \tName\tPlattformen\tPfad\tID", 5, "20,30%,20%").OnChange(&SystemExtensionsWindow::List_Change),
      FootLabel("StaticText1", 518, 1, "Diese Systemerweiterungen werden nicht unter OS X 10.8 laufen."),
      FinderButton().OnAction(&SystemExtensionsWindow::RevealButton_Action),
      ScanTimer().OnAction(&SystemExtensionsWindow::Timer1_Action),
      ScanBar(5),
      ScanBanner(),
      FootLabel("StaticText2", 544, 5, "Sie müssten eventuell Ersatz suchen."),
      ScanHelp("hKEXT").OnClick(&SystemExtensionsWindow::hKEXT_MouseDown, &SystemExtensionsWindow::hKEXT_MouseUp),
  };
  BuildControls(*this, kControls);
}

void SystemExtensionsWindow::AddMenuHandlers() {
  AddMenuHandler("FileClose", [this] { return FileClose_Action(); });
}

bool SystemExtensionsWindow::FileClose_Action() {
  Close();
  return true;
}

// ---- controls ------------------------------------------------------------------------------

fw::Ref<fw::Canvas> SystemExtensionsWindow::Canvas2() const { return ControlAs<fw::Canvas>("Canvas2"); }
fw::Ref<fw::Listbox> SystemExtensionsWindow::List() const { return ControlAs<fw::Listbox>("List"); }
fw::Ref<fw::Label> SystemExtensionsWindow::StaticText1() const { return ControlAs<fw::Label>("StaticText1"); }
fw::Ref<fw::PushButton> SystemExtensionsWindow::RevealButton() const { return ControlAs<fw::PushButton>("RevealButton"); }
fw::Ref<fw::Timer> SystemExtensionsWindow::Timer1() const { return ControlAs<fw::Timer>("Timer1"); }
fw::Ref<fw::ProgressBar> SystemExtensionsWindow::bar() const { return ControlAs<fw::ProgressBar>("bar"); }
fw::Ref<KorvidCanvas> SystemExtensionsWindow::Canvas1() const { return ControlAs<KorvidCanvas>("Canvas1"); }
fw::Ref<fw::Label> SystemExtensionsWindow::StaticText2() const { return ControlAs<fw::Label>("StaticText2"); }
fw::Ref<fw::Canvas> SystemExtensionsWindow::hKEXT() const { return ControlAs<fw::Canvas>("hKEXT"); }

// ---- handlers ------------------------------------------------------------------------------

void SystemExtensionsWindow::List_Change(fw::Listbox& sender) { RevealButton()->Enabled = sender.ListIndex >= 0; }

void SystemExtensionsWindow::RevealButton_Action(fw::PushButton&) {
  try {
    try {
      // With no row selected, ListIndex is -1, and the outer catch takes whatever that raises.
      fw::Ref<fw::FolderItem> item = fw::Cast<fw::FolderItem>(List()->RowTag(List()->ListIndex));
      if (item) NSWorkspaceMBS::selectFile(item);
    } catch (const NSExceptionMBS&) {
    }
  } catch (const fw::RuntimeException&) {
    // No row selected, or its item gone: the click does nothing.
  }
}

void SystemExtensionsWindow::Timer1_Action(fw::Timer&) { CheckNExt(); }

bool SystemExtensionsWindow::hKEXT_MouseDown(fw::Canvas&, int, int) { return true; }

void SystemExtensionsWindow::hKEXT_MouseUp(fw::Canvas&, int, int) { InfoWindow::Instance()->ShowKEXT(); }

// ---- the scan ------------------------------------------------------------------------------

void SystemExtensionsWindow::Event_Open() {
  try {
    // Walked in the table's order. A path that does not exist adds nothing, because CheckFolder
    // returns at once for it.
    for (const char* path : kExtensionFolders) CheckFolder(fw::GetFolderItem(path, 1));
    bar()->Value = 0;
    // Set once, after the whole walk, so the maximum is the full queue and CheckNExt's one step
    // per item ends exactly there.
    bar()->Maximum = static_cast<int>(itemsToCheck.size());
    Timer1()->Mode = fw::Timer::kModeMultiple;
  } catch (...) {
    // Whatever went wrong, the window stays as it is, without a scan.
  }
}

void SystemExtensionsWindow::CheckFolder(const fw::Ref<fw::FolderItem>& folder) {
  if (!folder || !folder->Exists()) return;
  // A link may lead a Plugins folder back to a folder on the way down; walk each folder once.
  if (std::any_of(walkedFolders_.begin(), walkedFolders_.end(),
                  [&](const fw::Ref<fw::FolderItem>& walked) { return walked->SameFolder(*folder); }))
    return;
  // Recorded before the children are read, so a link from below back to this folder is caught.
  walkedFolders_.push_back(folder);

  const int count = folder->Count();
  for (int i = 1; i <= count; ++i) {
    fw::Ref<fw::FolderItem> child = folder->TrueItem(i);
    if (child && child->Exists()) {
      const std::string name = child->Name();
      if (fw::Equals(name, "System.kext")) {
        // Apple's own kernel: never a candidate.
      } else if (fw::Equals(fw::Right(name, 5), ".kext")) {
        // A kext with a Plugins folder is not queued itself. Only its Plugins folder is walked,
        // for the kexts and bundles inside.
        fw::Ref<fw::FolderItem> plugins = child->Child("Plugins");
        if (!plugins || !plugins->Exists()) {
          itemsToCheck.push_back(child);
        } else {
          CheckFolder(plugins);
        }
      } else if (fw::Equals(fw::Right(name, 7), ".bundle")) {
        // Bundles are queued as they are and never entered. Every other item, plain folders
        // included, is passed over.
        itemsToCheck.push_back(child);
      }
    }
    fw::YieldToBackgroundTask();
  }
}

// Takes items from the end of the queue, so what was walked last is tested first.
void SystemExtensionsWindow::CheckNExt() {
  if (itemsToCheck.empty()) {
    // An empty queue hides the bar and stops the timer, and nothing here turns it on again.
    bar()->Visible = false;
    Timer1()->Mode = fw::Timer::kModeOff;
    return;
  }
  // Counted before any test, so items skipped below still move the bar toward its maximum.
  bar()->Value = bar()->Value + 1;
  const fw::Ref<fw::FolderItem> item = itemsToCheck.back();
  itemsToCheck.pop_back();
  if (!item || !item->Exists()) return;

  fw::Ref<CFBundleMBS> bundle = CreateBundleMBS(item);
  if (!bundle) return;
  fw::Ref<CFStringMBS> id = bundle->Identifier();
  const std::string identifier = id ? id->str() : std::string();
  // Left takes 10 characters, the whole of "com.apple.". An extension with no identifier compares
  // as empty and gets past this test.
  if (fw::Equals(fw::Left(identifier, 10), "com.apple.")) return;
  fw::Ref<CFURLMBS> url = bundle->ExecutableFile();
  if (!url) return;
  fw::Ref<fw::FolderItem> executable = url->File();
  if (!executable) return;

  fw::Ref<fw::Shell> sh = fw::New<fw::Shell>();
  sh->Execute("file " + executable->ShellPath());
  std::string platforms;
  if (!PlatformWords(sh->Result, platforms)) return;

  fw::Ref<fw::Listbox> list = List();
  list->AddRow("");
  list->Cell(list->LastIndex(), 1) = item->Name();
  list->RowPicture(list->LastIndex()) = IconMBS(item, 16, 0);
  // The tag carries the item that RevealButton_Action shows in the Finder.
  list->RowTag(list->LastIndex()) = item;
  list->Cell(list->LastIndex(), 2) = platforms;
  list->Cell(list->LastIndex(), 3) = DisplayPathMBS(item->Parent(), "/");
  list->Cell(list->LastIndex(), 4) = identifier;
}
