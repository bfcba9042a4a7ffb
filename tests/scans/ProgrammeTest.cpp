// The PowerPC application scan on volumes made by code: what the walk queues, what the query adds,
// which applications are listed and in what order, the bar, the reveal button, the help icon, and
// a scan that meets broken and hostile items and goes on.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/Startup.h"
#include "common/KorvidCanvas.h"
#include "framework/Framework.h"
#include "framework/Testing.h"
#include "info/InfoWindow.h"
#include "kit/Binding.h"
#include "scans/Programme.h"
#include "support/AppVolume.h"
#include "support/ProgramState.h"
#include "support/RecordingApp.h"
#include "support/ScanState.h"

namespace {

namespace ft = fw::testing;
using appvolume::Volume;
using fw::Ref;
using machine::testing::ScopedEnv;

constexpr int kWaitMs = 20000;

// The list as the user reads it: "name | folder" per row, top to bottom.
std::vector<std::string> Rows(Programme& w) {
  std::vector<std::string> rows;
  Ref<fw::Listbox> list = w.List();
  for (int r = 0; r < list->ListCount(); ++r)
    rows.push_back(list->Cell(r, 1).Get() + " | " + list->Cell(r, 2).Get());
  return rows;
}

std::vector<std::string> Sorted(std::vector<std::string> v) {
  std::sort(v.begin(), v.end());
  return v;
}

// The queue's elements as POSIX paths, first queued first.
std::vector<std::string> Queued(Programme& w) {
  std::vector<std::string> paths;
  for (const Ref<fw::Object>& e : w.itemsToCheck) {
    if (auto item = fw::TryCast<fw::FolderItem>(e)) paths.push_back(item->POSIXPath());
    else if (auto found = fw::TryCast<fw::SpotlightItem>(e)) paths.push_back("query:" + found->File.Get()->POSIXPath());
  }
  return paths;
}

bool Idle(Programme& w) { return w.Timer1()->Mode == 0 && w.itemsToCheck.empty(); }

size_t Logged(const std::string& line) {
  const std::vector<std::string> lines = ft::LoggedLines();
  return static_cast<size_t>(std::count(lines.begin(), lines.end(), line));
}

// One tick, as the timer gives it.
void Tick(Programme& w) { w.Timer1_Action(*w.Timer1()); }

class ProgrammeTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_GE(kit::LoadPlugIns(WENDRIK_BUNDLE "/Contents/PlugIns"), 1); }
  void SetUp() override {
    app = StartScanState();
    ft::RecordRevealedItems(true);
  }
  void TearDown() override {
    ResetProgramState();
    ft::RecordRevealedItems(false);
    ft::SetDialogScript(nullptr);
  }

  // Opens the window and waits until it has tested everything the walk and the query queued.
  Ref<Programme> ScanUntilIdle(int32_t queued) {
    Ref<Programme> w = Programme::Instance();
    EXPECT_TRUE(ft::WaitFor([&] { return w->barMaximum >= queued && Idle(*w); }, kWaitMs))
        << "queued " << w->barMaximum << " of " << queued << ", tested " << w->barValue;
    return w;
  }

  Ref<RecordingApp> app;
  Volume volume;
  ScopedEnv root{"MACSIM_ROOT", volume.Root()};
};

// One volume with every kind of candidate. The walk reaches four levels of the Applications folder
// and never enters a bundle; the query reports every application bundle and "APPL" file anywhere.
TEST_F(ProgrammeTest, ListsWhatHoldsPowerPCCodeAndNo32BitIntelCode) {
  using namespace appvolume;
  volume.Bundle("Applications/PPC.app", PPC());                 // listed
  volume.Bundle("Applications/Universal.app", PPCAndI386());    // ppc and i386: not listed
  volume.Bundle("Applications/Modern.app", PPCAndX86_64());     // ppc and x86_64: listed
  volume.Bundle("Applications/Intel.app", X86_64());            // not listed
  // The whole output counts, the path it repeats too: "PowerPC" matches "powerpc".
  volume.Bundle("Applications/Utilities/PowerPC Rechner.app", "#!/bin/sh\n", "rechner");
  // A single-file application is listed for its type code alone, without `file`.
  volume.SingleFileApplication("Applications/Classic", I386());
  // A bundle inside a bundle, and one five levels down: only the query reports them.
  volume.Bundle("Applications/Suite.app", X86_64());
  volume.Bundle("Applications/Suite.app/Contents/Helpers/Inner.app", PPC());
  volume.Bundle("Applications/a/b/c/Walked.app", PPC());
  volume.Bundle("Applications/a/b/c/d/Deep.app", PPC());
  // A folder that is no bundle, a bundle naming no executable, one whose executable is missing.
  volume.Folder("Applications/Broken.app/Contents");
  volume.BundleNaming("Applications/NoExec.app", "");
  volume.BundleNaming("Applications/Missing.app", "exec");

  Ref<Programme> w = Programme::Instance();
  // The Open event has walked the folder: the timer runs, the bar shows nothing tested yet.
  const std::vector<std::string> walked = {
      "/Applications/Broken.app",   "/Applications/Classic",    "/Applications/Intel.app",
      "/Applications/Missing.app",  "/Applications/Modern.app", "/Applications/NoExec.app",
      "/Applications/PPC.app",      "/Applications/Suite.app",  "/Applications/Universal.app",
      "/Applications/Utilities/PowerPC Rechner.app",            "/Applications/a/b/c/Walked.app",
  };
  EXPECT_EQ(Queued(*w), walked);
  EXPECT_EQ(w->barMaximum, 11);
  EXPECT_EQ(w->Timer1()->Mode, 2);
  EXPECT_EQ(w->bar()->Maximum, 11);
  EXPECT_EQ(w->bar()->Value, 0);
  EXPECT_TRUE(w->bar()->Visible);

  // The query adds all thirteen applications again; each is tested once.
  ASSERT_TRUE(ft::WaitFor([&] { return w->barMaximum >= 24 && Idle(*w); }, kWaitMs)) << w->barMaximum;
  EXPECT_EQ(Sorted(Rows(*w)), (std::vector<std::string>{
                                  "Classic | /Applications",
                                  "Deep | /Applications/a/b/c/d",
                                  "Inner | /Applications/Suite.app/Contents/Helpers",
                                  "Modern | /Applications",
                                  "PPC | /Applications",
                                  "PowerPC Rechner | /Applications/Utilities",
                                  "Walked | /Applications/a/b/c",
                              }));
  EXPECT_EQ(w->barMaximum, 24);
  EXPECT_EQ(w->barValue, 24);
  EXPECT_EQ(w->dic->Count(), 13u);
  EXPECT_EQ(Logged("PPC app found"), 6u);  // every row but the single-file application's
  EXPECT_FALSE(w->bar()->Visible);

  // Each row carries its item's icon and the item itself.
  Ref<fw::Listbox> list = w->List();
  for (int r = 0; r < list->ListCount(); ++r) {
    EXPECT_TRUE(list->RowPicture(r).Get()) << r;
    Ref<fw::FolderItem> item = fw::Cast<fw::FolderItem>(list->CellTag(r, 0));
    ASSERT_TRUE(item) << r;
    EXPECT_EQ(item->DisplayName(), list->Cell(r, 1).Get());
  }

  // The query stays live: an application moved in later is listed; the bar stays hidden.
  machine::testing::TempDir staging;
  WriteBundle(staging / "Spät.app", PPC());
  std::filesystem::rename(staging / "Spät.app", volume.Path("Applications/Spät.app"));
  EXPECT_TRUE(ft::WaitFor([&] { return list->ListCount() == 8 && Idle(*w); }, kWaitMs));
  EXPECT_EQ(Rows(*w).back(), "Spät | /Applications");
  EXPECT_FALSE(w->bar()->Visible);
  EXPECT_TRUE(app->errors.empty()) << app->errors.front();
  EXPECT_TRUE(ft::ShownDialogs().empty());
}

// The last queued element is tested first, so a batch that arrives while the walk's items wait
// goes before them; the bar hides when the queue empties and stays hidden.
TEST_F(ProgrammeTest, TestsTheLastQueuedFirstAndHidesTheBarForGood) {
  for (const char* name : {"A", "B", "C"}) volume.Bundle(std::string("Applications/") + name + ".app", appvolume::PPC());
  volume.Bundle("Other/D.app", appvolume::PPC());
  volume.Bundle("Other/E.app", appvolume::PPC());
  auto batch = [&](const std::string& rel) {
    return fw::SpotlightQuery::Items{fw::New<fw::SpotlightItem>(fw::FolderItem::FromNativePath(volume.Path(rel)))};
  };

  Ref<Programme> w = Programme::Instance();
  w->SpotlightQuery1()->Stop();  // the test delivers the batches itself
  Tick(*w);
  EXPECT_EQ(Rows(*w), (std::vector<std::string>{"C | /Applications"}));
  w->SpotlightQuery1_Changed(*w->SpotlightQuery1(), batch("Other/D.app"), batch("Other/E.app"), batch("Other/E.app"));
  EXPECT_EQ(w->barMaximum, 4);  // changed and removed items are not queued
  EXPECT_EQ(w->bar()->Maximum, 4);
  EXPECT_EQ(w->bar()->Value, 1);
  while (!w->itemsToCheck.empty()) Tick(*w);
  EXPECT_EQ(Rows(*w), (std::vector<std::string>{"C | /Applications", "D | /Other", "B | /Applications", "A | /Applications"}));
  EXPECT_TRUE(w->bar()->Visible);

  Tick(*w);  // finds the queue empty
  EXPECT_EQ(w->Timer1()->Mode, 0);
  EXPECT_FALSE(w->bar()->Visible);
  EXPECT_EQ(w->barValue, 4);

  // A later batch starts the timer again; what it finds is listed, and the bar stays hidden.
  w->SpotlightQuery1_Changed(*w->SpotlightQuery1(), batch("Other/E.app"), {}, {});
  EXPECT_EQ(w->Timer1()->Mode, 2);
  ASSERT_TRUE(ft::WaitFor([&] { return Idle(*w); }, kWaitMs));
  EXPECT_EQ(Rows(*w).back(), "E | /Other");
  EXPECT_EQ(w->barValue, 5);
  EXPECT_EQ(w->bar()->Value, 5);
  EXPECT_FALSE(w->bar()->Visible);
}

// Without an Applications folder there is no walk: the timer waits for the query.
TEST_F(ProgrammeTest, WithoutAnApplicationsFolderTheQueryAloneFindsApplications) {
  std::filesystem::remove(volume.Path("Applications"));
  volume.Bundle("Programme/Alt.app", appvolume::PPC());
  Ref<Programme> w = Programme::Instance();
  EXPECT_EQ(w->Timer1()->Mode, 0);
  EXPECT_TRUE(w->itemsToCheck.empty());
  EXPECT_TRUE(w->bar()->Visible);
  ASSERT_TRUE(ft::WaitFor([&] { return w->List()->ListCount() == 1 && Idle(*w); }, kWaitMs));
  EXPECT_EQ(Rows(*w), (std::vector<std::string>{"Alt | /Programme"}));
  EXPECT_FALSE(w->bar()->Visible);
}

// Closing ends the scan; the next opening is a new window that scans again from nothing.
// Opening it while it is open only brings it to the front.
TEST_F(ProgrammeTest, ClosingAndReopeningScansAgainFromNothing) {
  volume.Bundle("Applications/PPC.app", appvolume::PPC());
  volume.Bundle("Applications/Intel.app", appvolume::X86_64());
  Ref<Programme> first = ScanUntilIdle(4);
  EXPECT_EQ(Rows(*first), (std::vector<std::string>{"PPC | /Applications"}));
  EXPECT_EQ(Programme::Instance(), first);
  EXPECT_EQ(first->barMaximum, 4);

  EXPECT_TRUE(first->HandleMenuCommand("FileClose"));
  EXPECT_TRUE(first->IsClosed());
  Ref<Programme> second = Programme::Instance();
  EXPECT_NE(second, first);
  EXPECT_NE(second->dic, first->dic);
  EXPECT_EQ(second->List()->ListCount(), 0);
  EXPECT_EQ(second->barMaximum, 2);  // the walk again, before the query reports
  EXPECT_EQ(second->barValue, 0);
  ASSERT_TRUE(ft::WaitFor([&] { return second->barMaximum >= 4 && Idle(*second); }, kWaitMs));
  EXPECT_EQ(Rows(*second), (std::vector<std::string>{"PPC | /Applications"}));
  EXPECT_TRUE(app->errors.empty()) << app->errors.front();
}

// Applications copied in while the window is open are tested once they are there to be read.
// A copy writes a bundle's folder first and its files after it: a bundle whose files come a second
// later is listed all the same.
TEST_F(ProgrammeTest, ABundleWhoseFilesArriveASecondAfterItsFolderIsListed) {
  Ref<Programme> w = Programme::Instance();
  ASSERT_TRUE(ft::WaitFor([&] { return ft::Gathered(*w->SpotlightQuery1()) && Idle(*w); }, kWaitMs));
  volume.Folder("Applications/Spät.app");
  ft::WaitFor([] { return false; }, 1000);  // the window goes on meanwhile
  volume.Bundle("Applications/Spät.app", appvolume::PPC());
  ASSERT_TRUE(ft::WaitFor([&] { return w->List()->ListCount() == 1 && Idle(*w); }, kWaitMs)) << w->barValue;
  EXPECT_EQ(Rows(*w), (std::vector<std::string>{"Spät | /Applications"}));
}

// A copy of many applications into the open window, one bundle after the other as a copy writes
// them, some into a folder the copy makes: every PowerPC application among them is listed, once.
TEST_F(ProgrammeTest, ACopyOfManyApplicationsIntoTheOpenWindowListsEveryPowerPCApplication) {
  using namespace std::chrono_literals;
  Ref<Programme> w = Programme::Instance();
  ASSERT_TRUE(ft::WaitFor([&] { return ft::Gathered(*w->SpotlightQuery1()) && Idle(*w); }, kWaitMs));
  struct Copied {
    std::string rel, name;
    bool powerPC;
  };
  std::vector<Copied> bundles;
  std::vector<std::string> expected;
  for (int i = 0; i < 300; ++i) {
    const bool powerPC = i % 3 != 2;
    const std::string folder = i % 2 ? "/Applications/Sammlung" : "/Applications";
    const std::string name = (powerPC ? "Alt " : "Neu ") + std::to_string(i);
    bundles.push_back({folder.substr(1) + "/" + name + ".app", name, powerPC});
    if (powerPC) expected.push_back(name + " | " + folder);
  }
  std::atomic<bool> copied{false};
  std::thread copy([&] {
    for (const Copied& b : bundles) {
      const std::string path = volume.Path(b.rel);
      std::filesystem::create_directories(path);
      std::this_thread::sleep_for(2ms);
      machine::testing::WriteFile(path + "/Contents/MacOS/exec", b.powerPC ? appvolume::PPC() : appvolume::X86_64());
      std::this_thread::sleep_for(2ms);
      appvolume::WriteInfo(path, "exec");
    }
    copied = true;
  });
  const bool listed = ft::WaitFor(
      [&] { return copied && w->List()->ListCount() >= static_cast<int>(expected.size()) && Idle(*w); }, 60000);
  copy.join();
  EXPECT_TRUE(listed) << w->List()->ListCount() << " of " << expected.size() << " listed";
  EXPECT_EQ(Sorted(Rows(*w)), Sorted(expected));
}

// The reveal button follows the selection and shows the selected row's item.
TEST_F(ProgrammeTest, RevealButtonFollowsTheSelection) {
  volume.Bundle("Applications/One.app", appvolume::PPC());
  volume.Bundle("Applications/Two.app", appvolume::PPC());
  Ref<Programme> w = ScanUntilIdle(4);
  Ref<fw::Listbox> list = w->List();
  ASSERT_EQ(list->ListCount(), 2);
  Ref<fw::PushButton> reveal = w->RevealButton();
  EXPECT_FALSE(reveal->Enabled);

  // With nothing selected the button does nothing, even when pressed by code.
  w->RevealButton_Action(*reveal);
  EXPECT_TRUE(ft::RevealedItems().empty());

  ft::ClickRow(*list, 1);
  EXPECT_TRUE(reveal->Enabled);
  ft::Click(*reveal);
  Ref<fw::FolderItem> selected = fw::Cast<fw::FolderItem>(list->CellTag(1, 0));
  EXPECT_EQ(ft::RevealedItems(), (std::vector<std::string>{selected->NativePath()}));

  ft::ClickRow(*list, 0, true);  // several rows: the first selected is revealed
  EXPECT_TRUE(reveal->Enabled);
  ft::Click(*reveal);
  EXPECT_EQ(ft::RevealedItems().back(), fw::Cast<fw::FolderItem>(list->CellTag(0, 0))->NativePath());
  list->ListIndex = -1;
  EXPECT_FALSE(reveal->Enabled);
  EXPECT_TRUE(app->errors.empty()) << app->errors.front();
}

// Whatever the scan meets, it goes on with the next item: no row for what is no application,
// no message, no error, no hang.
TEST_F(ProgrammeTest, BrokenAndHostileItemsAreSkippedAndTheScanGoesOn) {
  using namespace appvolume;
  const std::string hostile = "Bytes \xff\x01 '$(touch pwned)' \"q\" `x`\n;";
  volume.Bundle("Applications/" + hostile + ".app", PPC(), hostile);
  volume.Bundle("Applications/Text.app", "just text, no Mach-O\n");
  volume.BundleNaming("Applications/Fifo.app", "pipe");
  volume.Fifo("Applications/Fifo.app/Contents/MacOS/pipe");
  volume.BundleNaming("Applications/Loop.app", "loop");
  volume.Link("Applications/Loop.app/Contents/MacOS/loop", "loop");
  volume.BundleNaming("Applications/Folder.app", "folder");
  volume.Folder("Applications/Folder.app/Contents/MacOS/folder");
  volume.Link("Applications/Around", ".");          // a folder link that leads back: not entered
  volume.Link("Applications/Elsewhere.app", "/");  // a link is no bundle
  volume.File("Applications/Plain.app", PPC());    // a file named like a bundle
  volume.Bundle("Applications/Gone.app", PPC());
  volume.Bundle("Applications/Locked/Inside.app", PPC());
  std::filesystem::permissions(volume.Path("Applications/Locked"), std::filesystem::perms::none);

  Ref<Programme> w = Programme::Instance();
  w->SpotlightQuery1()->Stop();  // the walk's items alone, vanishing one included
  std::filesystem::remove_all(volume.Path("Applications/Gone.app"));
  ASSERT_TRUE(ft::WaitFor([&] { return Idle(*w); }, kWaitMs));
  std::vector<std::string> rows = Rows(*w);
  std::filesystem::permissions(volume.Path("Applications/Locked"), std::filesystem::perms::owner_all);

  // Only the hostile name's application is listed, under its own bytes; the unreadable folder's
  // application only when this user can read it anyway.
  std::erase(rows, "Inside | /Applications/Locked");
  EXPECT_EQ(rows, (std::vector<std::string>{hostile + " | /Applications"}));
  EXPECT_FALSE(std::filesystem::exists(volume.Path("Applications/pwned")));
  EXPECT_FALSE(std::filesystem::exists("pwned"));
  EXPECT_TRUE(app->errors.empty()) << app->errors.front();
  EXPECT_TRUE(ft::ShownDialogs().empty());
}

// Info.plists nested far beyond real ones, in a walked folder and where only the metadata index reports them, make
// no bundles: no rows and no message, and the scan lists what it lists without them.
TEST_F(ProgrammeTest, BundlesWithDeeplyNestedInfoPlistsAreSkipped) {
  using namespace appvolume;
  using machine::testing::Format;
  volume.Bundle("Applications/PPC.app", PPC());
  volume.Bundle("Programme/Alt.app", PPC());
  const std::map<std::string, std::string> keys = {{"CFBundleIdentifier", "test.scan.nested"},
                                                   {"CFBundleExecutable", "exec"}};
  const struct {
    const char* rel;
    int levels;
    Format format;
  } nested[] = {
      {"Applications/Binary.app", 120'000, Format::Binary},
      {"Applications/Tools/Xml.app", 250'000, Format::Xml},
      {"Programme/Binary.app", 120'000, Format::Binary},  // reported by the index alone
      {"Programme/Xml.app", 250'000, Format::Xml},
  };
  for (const auto& n : nested) {
    volume.File(std::string(n.rel) + "/Contents/Info.plist", machine::testing::NestedPlistBytes(keys, n.levels, n.format));
    volume.File(std::string(n.rel) + "/Contents/MacOS/exec", PPC());
  }

  // The walk queues three bundles, the index all six.
  Ref<Programme> w = ScanUntilIdle(9);
  EXPECT_EQ(Sorted(Rows(*w)), (std::vector<std::string>{"Alt | /Programme", "PPC | /Applications"}));
  EXPECT_EQ(w->barValue, w->barMaximum);
  EXPECT_EQ(Logged("PPC app found"), 2u);
  EXPECT_TRUE(app->errors.empty()) << app->errors.front();
  EXPECT_TRUE(ft::ShownDialogs().empty());
}

// The help icon opens the explanation of PowerPC applications; File > Close closes this window.
TEST_F(ProgrammeTest, HelpIconShowsTheRosettaTopicAndFileCloseClosesOnlyThisWindow) {
  Ref<Programme> w = Programme::Instance();
  ft::Click(*w->hRAM(), 5, 5);
  Ref<InfoWindow> info = InfoWindow::Instance();
  EXPECT_TRUE(info->Visible);
  EXPECT_TRUE(info->uRosetta()->Visible);
  EXPECT_TRUE(info->iRosetta()->Visible);
  EXPECT_FALSE(info->iCPU()->Visible);

  EXPECT_TRUE(w->FileClose_Action());
  EXPECT_TRUE(w->IsClosed());
  EXPECT_FALSE(info->IsClosed());
}

std::string Locks(const fw::Control& c) {
  std::string s;
  if (c.LockLeft) s += "L";
  if (c.LockTop) s += "T";
  if (c.LockRight) s += "R";
  if (c.LockBottom) s += "B";
  return s.empty() ? "-" : s;
}

// The window as built, and widened: the list and the labels stretch, the button and the help
// icon keep to the right, the bar to the left.
TEST_F(ProgrammeTest, WindowAndControlsAsBuiltAndWidened) {
  Ref<Programme> w = Programme::Instance();
  w->SpotlightQuery1()->Stop();
  EXPECT_EQ(w->Title.Get(), "Installierte Power-PC-Programme");
  EXPECT_EQ(w->Width, 640);
  EXPECT_EQ(w->Height, 575);
  EXPECT_TRUE(ft::IsResizable(*w));
  EXPECT_FALSE(ft::HasMaximizeButton(*w));

  auto table = [&] {
    std::vector<std::string> rows;
    for (int i = 0; i < w->ControlCount(); ++i) {
      Ref<fw::Control> c = w->ControlAt(i);
      std::ostringstream row;
      row << c->Name() << " " << c->Left.Get() << "," << c->Top.Get() << " " << c->Width.Get() << "x"
          << c->Height.Get() << " " << Locks(*c);
      rows.push_back(row.str());
    }
    return rows;
  };
  EXPECT_EQ(table(), (std::vector<std::string>{
                         "Canvas2 166,84 308x16 -",
                         "List 20,119 600x355 LTRB",
                         "SpotlightQuery1 0,0 0x0 -",
                         "StaticText1 20,518 600x20 LRB",
                         "RevealButton 488,486 132x20 RB",
                         "Timer1 0,0 0x0 -",
                         "bar 20,486 200x20 LB",
                         "Canvas1 0,0 640x58 LTR",
                         "StaticText2 20,544 600x20 LRB",
                         "hRAM 518,547 13x13 RB",
                     }));
  EXPECT_EQ(w->List()->ColumnCount, 3);
  EXPECT_EQ(w->List()->ColumnWidths.Get(), "20,30%");
  EXPECT_EQ(w->List()->InitialValue.Get(), " \tName\tim Ordner");
  EXPECT_EQ(w->Timer1()->Period, 10);
  EXPECT_EQ(w->StaticText1()->Text.Get(), "Diese Programme werden nicht unter OS X 10.8 laufen.");
  EXPECT_EQ(w->StaticText2()->Text.Get(), "Sie müssten eventuell Ersatz suchen.");
  EXPECT_EQ(w->RevealButton()->Caption.Get(), "Im Finder zeigen");
  EXPECT_EQ(w->hRAM()->InitialParent.Get(), "StaticText2");

  ft::ResizeByUser(*w, 900, 675);
  EXPECT_EQ(table(), (std::vector<std::string>{
                         "Canvas2 166,84 308x16 -",
                         "List 20,119 860x455 LTRB",
                         "SpotlightQuery1 0,0 0x0 -",
                         "StaticText1 20,618 860x20 LRB",
                         "RevealButton 748,586 132x20 RB",
                         "Timer1 0,0 0x0 -",
                         "bar 20,586 200x20 LB",
                         "Canvas1 0,0 900x58 LTR",
                         "StaticText2 20,644 860x20 LRB",
                         "hRAM 778,647 13x13 RB",
                     }));
}

}  // namespace
