// The extensions window on volumes made by code: what the walk queues and in which order, which
// queued items become rows and with which platform words, the bar's count, the reveal button,
// the help icon, closing and opening again. Bundles are read by the bundle's own plug-in and
// executables described by the bundle's own `file`.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "app/MenuBar1.h"
#include "app/Startup.h"
#include "common/KorvidCanvas.h"
#include "common/Pictures.h"
#include "framework/Framework.h"
#include "framework/Testing.h"
#include "info/InfoWindow.h"
#include "PlistSupport.h"
#include "kit/Binding.h"
#include "scans/SystemExtensionsWindow.h"
#include "support/ExtensionVolume.h"
#include "support/RecordingApp.h"

namespace fs = std::filesystem;
namespace ft = fw::testing;
using fw::Ref;
using namespace extvolume;

namespace {

// Both roots are relative to the volume and end in a slash, so a bundle's name is appended
// straight onto them.
constexpr const char* kSystem = "System/Library/Extensions/";
constexpr const char* kLibrary = "Library/Extensions/";

// The names of the queued items, in queue order.
std::vector<std::string> QueuedNames(const SystemExtensionsWindow& w) {
  std::vector<std::string> names;
  // Reads itemsToCheck directly, so right after Instance() it shows the whole queue from the walk,
  // and after the scan it shows what the ticks left behind.
  for (const Ref<fw::FolderItem>& item : w.itemsToCheck) names.push_back(item->Name());
  return names;
}

// Every row as "name | platforms | path | id", top to bottom; column 0 must be empty.
std::vector<std::string> Rows(fw::Listbox& list) {
  std::vector<std::string> rows;
  for (int r = 0; r < list.ListCount(); ++r) {
    // A non-empty first column fails the row but does not stop the loop, so every row is still
    // collected.
    EXPECT_EQ(list.Cell(r, 0).Get(), "") << "row " << r;
    // Columns 1 to 4 are joined with " | ". An empty cell leaves two spaces between the bars, as
    // in "Applex.bundle |  | Library/Extensions | com.applex.tool".
    rows.push_back(list.Cell(r, 1).Get() + " | " + list.Cell(r, 2).Get() + " | " + list.Cell(r, 3).Get() + " | " +
                   list.Cell(r, 4).Get());
  }
  return rows;
}

// Each test gets a fresh Volume and a fresh RecordingApp. The volume is a member, so it exists
// before SetUp exports its root.
class SystemExtensionsWindowTest : public ::testing::Test {
 protected:
  // The plug-ins are loaded once for the whole suite, and at least one must load. Every test reads
  // its bundles through them.
  static void SetUpTestSuite() { ASSERT_GE(kit::LoadPlugIns(WENDRIK_BUNDLE "/Contents/PlugIns"), 1); }
  // The framework, the picture holders and the kit bindings are reset and rebound before each
  // test, so no window or picture survives from the one before.
  void SetUp() override {
    ft::ResetFramework();
    ResetPictureHolders();
    kit::UnbindAll();
    kit::BindAll(ProgramKitOperations());
    // The executable is placed inside the built bundle, so the `file` the scan runs is the one in
    // that bundle's tools folder.
    ft::SetExecutableFile(std::string(WENDRIK_BUNDLE) + "/Contents/MacOS/Wendrik");
    ft::RecordRevealedItems(true);
    ::setenv("MACSIM_ROOT", volume.Root().c_str(), 1);
    app = fw::New<RecordingApp>();
    app->MenuBar = MenuBar1::Instance();
    // The app is registered so it can collect errors. TearDown requires that none were collected.
    fw::Application::Register(app);
  }
  void TearDown() override {
    // Checked before the framework is reset, so it sees the errors raised during the test.
    EXPECT_EQ(app->errors, std::vector<std::string>{});
    ft::ResetFramework();
    ::unsetenv("MACSIM_ROOT");
    ft::RecordRevealedItems(false);
    ft::SetExecutableFile(std::nullopt);
    kit::UnbindAll();
    ResetPictureHolders();
  }
  // Runs the scan to its end: the tick that finds the queue empty hides the bar.
  static void ScanToEnd(SystemExtensionsWindow& w) {
    // Waits until the bar is hidden, with a limit of 20000. The timer must then be off (Mode 0),
    // so no later tick can change the list.
    ASSERT_TRUE(ft::WaitFor([&] { return !w.bar()->Visible; }, 20000)) << "the scan ends";
    EXPECT_EQ(w.Timer1()->Mode.Get(), 0);
  }

  Volume volume;
  Ref<RecordingApp> app;
};

}  // namespace

TEST_F(SystemExtensionsWindowTest, QueuesInWalkingOrderAndListsInReverseWhatLacksA64BitIntelPart) {
  // This universal executable has PPC and 32-bit Intel parts but no x86_64 part, so bundles built
  // with it are expected to be listed.
  const std::string mixed = Universal({kPPC, kI386});
  const std::string s = kSystem, l = kLibrary;
  // System/Library/Extensions, in the order the walk numbers its children.
  volume.Bundle(s + "A's $(both).kext", "com.maker.both", mixed);
  volume.Bundle(s + "Apple Caps.kext", "COM.APPLE.Caps", mixed);
  // A kext with a Plugins folder is replaced by what the folder holds, two levels down.
  volume.Bundle(s + "Holder.kext", "com.maker.holder", ThinPPC());
  volume.Bundle(s + "Holder.kext/Plugins/Inner.kext", "com.maker.inner", Universal({kPPC64, kPPC, kI386}));
  volume.Bundle(s + "Holder.kext/Plugins/Middle.kext", "com.maker.middle", mixed);
  volume.Bundle(s + "Holder.kext/Plugins/Middle.kext/Plugins/Deep.Bundle", "com.maker.deep", Universal({kPPC7400}));
  volume.Bundle(s + "Holder.kext/Plugins/Middle.kext/Plugins/System.KEXT", "com.maker.system", mixed);
  volume.Bundle(s + "Holder.kext/Plugins/Plain Folder/Hidden.kext", "com.maker.hidden", mixed);
  volume.Bundle(s + "No Exec.kext", "com.maker.noexec", std::nullopt);
  volume.Bundle(s + "No Id.kext", std::nullopt, mixed);
  volume.File(s + "Notes.txt", "not an extension");
  // Only direct children of the extensions folders are walked, so Inside.kext under Plain is not
  // queued.
  volume.Bundle(s + "Plain/Inside.kext", "com.maker.inside", mixed);
  volume.Bundle(s + "Script.kext", "com.maker.script", "#!/bin/sh\necho ppc i386\n");
  // Neither System.kext nor System.KEXT is queued, while Upper.KEXT is, so the suffix is matched
  // whatever its case.
  volume.Bundle(s + "System.kext", "com.maker.kernel", mixed);
  volume.Bundle(s + "Upper.KEXT", "com.maker.upper", ThinI386());
  volume.Bundle(s + "Vanishing.kext", "com.maker.vanishing", mixed);
  // "/System/Library/Extensions off" is missing. Library/Extensions:
  volume.Bundle(l + "Apple Nine.kext", "com.apple", mixed);
  volume.Bundle(l + "Applex.bundle", "com.applex.tool", ThinPPC());
  volume.Bundle(l + "Object.kext", "com.maker.object",
                machofiles::Thin(machofiles::kI386, 3, machofiles::kObject, machofiles::Width::Bits32,
                                 machofiles::Order::Little));
  volume.Bundle(l + "Thin64.kext", "com.maker.thin64", ThinX86_64());
  volume.Bundle(l + "Universal.kext", "com.maker.universal", Universal({kI386, kX86_64}));

  Ref<SystemExtensionsWindow> w = SystemExtensionsWindow::Instance();
  // The walk has run; no tick yet.
  const std::vector<std::string> queued = {
      "A's $(both).kext", "Apple Caps.kext", "Inner.kext",  "Deep.Bundle",     "No Exec.kext",
      "No Id.kext",       "Script.kext",     "Upper.KEXT",  "Vanishing.kext",  "Apple Nine.kext",
      "Applex.bundle",    "Object.kext",     "Thin64.kext", "Universal.kext",
  };
  // The queue leaves out Holder, Middle, both System kexts, Notes.txt, Hidden and Inside, which
  // gives 14 items.
  EXPECT_EQ(QueuedNames(*w), queued);
  // The bar's maximum is the queue length. The timer is running (Mode 2) while the queue still
  // holds items.
  EXPECT_EQ(w->bar()->Maximum.Get(), 14);
  EXPECT_EQ(w->bar()->Value.Get(), 0);
  EXPECT_EQ(w->Timer1()->Mode.Get(), 2);
  // Removed after the walk but before the first tick, so it stays queued and counted but can give
  // no row.
  fs::remove_all(volume / (s + "Vanishing.kext"));

  ScanToEnd(*w);
  const std::string sys = "System/Library/Extensions", lib = "Library/Extensions";
  // Rows come out in reverse queue order. Apple Caps (COM.APPLE.Caps), No Exec and the two kexts
  // with an x86_64 part are left out. The test still expects rows for com.apple and
  // com.applex.tool. A thin PPC executable, Deep's PPC7400 part and the shell script all show
  // empty platforms.
  const std::vector<std::string> expected = {
      "Object.kext | Intel 32bit | " + lib + " | com.maker.object",
      "Applex.bundle |  | " + lib + " | com.applex.tool",
      "Apple Nine.kext | PPC 32bit, Intel 32bit | " + lib + " | com.apple",
      "Upper.KEXT | Intel 32bit | " + sys + " | com.maker.upper",
      "Script.kext |  | " + sys + " | com.maker.script",
      "No Id.kext | PPC 32bit, Intel 32bit | " + sys + " | ",
      "Deep.Bundle |  | " + sys + "/Holder.kext/Plugins/Middle.kext/Plugins | com.maker.deep",
      "Inner.kext | PPC 64bit, PPC 32bit, Intel 32bit | " + sys + "/Holder.kext/Plugins | com.maker.inner",
      "A's $(both).kext | PPC 32bit, Intel 32bit | " + sys + " | com.maker.both",
  };
  Ref<fw::Listbox> list = w->List();
  EXPECT_EQ(Rows(*list), expected);
  // Every item taken counted, listed or not; the bar stands full when it hides.
  EXPECT_EQ(w->bar()->Value.Get(), 14);
  EXPECT_EQ(w->bar()->Maximum.Get(), 14);
  EXPECT_TRUE(w->itemsToCheck.empty());
  for (int r = 0; r < list->ListCount(); ++r) {
    // Each row's tag is the item it came from, and its name matches column 1. Each row also
    // carries a 16-pixel icon.
    Ref<fw::FolderItem> tag = fw::Cast<fw::FolderItem>(list->RowTag(r));
    ASSERT_TRUE(tag) << r;
    EXPECT_EQ(tag->Name(), list->Cell(r, 1).Get());
    Ref<fw::Picture> icon = list->RowPicture(r);
    ASSERT_TRUE(icon) << r;
    EXPECT_EQ(icon->Width(), 16);
  }
}

TEST_F(SystemExtensionsWindowTest, NoCandidateHidesTheBarOnTheFirstTick) {
  // The only bundle is System.kext, which is never queued, so the maximum is 0. The bar stays
  // visible until the first tick finds the queue empty.
  volume.Folder(kSystem);
  volume.Bundle(std::string(kSystem) + "System.kext", "com.maker.kernel", ThinPPC());
  Ref<SystemExtensionsWindow> w = SystemExtensionsWindow::Instance();
  EXPECT_EQ(w->bar()->Maximum.Get(), 0);
  EXPECT_TRUE(w->bar()->Visible);
  ScanToEnd(*w);
  EXPECT_EQ(w->bar()->Value.Get(), 0);
  EXPECT_EQ(w->List()->ListCount(), 0);
}

// A Plugins folder reached again through a linked kext adds nothing and is not walked again:
// two such links would otherwise branch the walk at each of forty levels of links.
TEST_F(SystemExtensionsWindowTest, KextsLinkedBackIntoTheWalkEndTheWalk) {
  const std::string s = kSystem;
  volume.Bundle(s + "Loop.kext", "com.maker.loop", ThinPPC());
  volume.Bundle(s + "Loop.kext/Plugins/Inner.kext", "com.maker.inner", ThinPPC());
  volume.Bundle(s + "Real.kext", "com.maker.real", ThinPPC());
  for (const char* link : {"Again.kext", "Back.kext"})
    fs::create_directory_symlink("../../Loop.kext", volume / (s + "Loop.kext/Plugins/" + link));
  Ref<SystemExtensionsWindow> w = SystemExtensionsWindow::Instance();
  EXPECT_EQ(QueuedNames(*w), (std::vector<std::string>{"Inner.kext", "Real.kext"}));
}

// Kexts whose Info.plists nest far beyond real ones are no bundles: skipped without a message, counted in the bar,
// and the scan lists what it lists without them.
TEST_F(SystemExtensionsWindowTest, KextsWithDeeplyNestedInfoPlistsAreSkipped) {
  using machine::testing::Format;
  const std::string s = kSystem;
  const std::string mixed = Universal({kPPC, kI386});
  volume.Bundle(s + "Before.kext", "com.maker.before", mixed);
  volume.Bundle(s + "Binary.kext", "com.maker.binary", mixed);
  volume.Bundle(s + "Xml.kext", "com.maker.xml", mixed);
  volume.Bundle(std::string(kLibrary) + "After.kext", "com.maker.after", mixed);
  const std::map<std::string, std::string> keys = {{"CFBundleIdentifier", "com.maker.nested"},
                                                   {"CFBundleExecutable", "Binary"}};
  // The two plists are nested 120,000 and 250,000 levels deep. Both kexts are still queued,
  // because the walk does not reject them, yet neither gives a row.
  volume.File(s + "Binary.kext/Contents/Info.plist", machine::testing::NestedPlistBytes(keys, 120'000, Format::Binary));
  volume.File(s + "Xml.kext/Contents/Info.plist", machine::testing::NestedPlistBytes(keys, 250'000, Format::Xml));

  Ref<SystemExtensionsWindow> w = SystemExtensionsWindow::Instance();
  EXPECT_EQ(QueuedNames(*w), (std::vector<std::string>{"Before.kext", "Binary.kext", "Xml.kext", "After.kext"}));
  ScanToEnd(*w);
  EXPECT_EQ(Rows(*w->List()), (std::vector<std::string>{
                                  "After.kext | PPC 32bit, Intel 32bit | Library/Extensions | com.maker.after",
                                  "Before.kext | PPC 32bit, Intel 32bit | System/Library/Extensions | com.maker.before",
                              }));
  // The bar counts all four items, including the two skipped ones.
  EXPECT_EQ(w->bar()->Value.Get(), 4);
}

TEST_F(SystemExtensionsWindowTest, TheWindowAsBuilt) {
  Ref<SystemExtensionsWindow> w = SystemExtensionsWindow::Instance();
  EXPECT_EQ(w->Title.Get(), "Systemerweiterungen");
  EXPECT_TRUE(ft::IsResizable(*w));
  EXPECT_FALSE(ft::HasMaximizeButton(*w));
  EXPECT_EQ(w->MinWidth.Get(), 640);
  EXPECT_EQ(w->MinHeight.Get(), 400);
  EXPECT_FALSE(w->MenuBar.Get());
  EXPECT_EQ(ft::ShownMenuTitles(*w), (std::vector<std::string>{"Ablage", "Bearbeiten"}));
  Ref<fw::Picture> content = ft::Grab(*w);
  EXPECT_EQ(content->Width(), 640);
  // The grabbed content is 575 high, which matches the lowest control (StaticText2, at 544 with
  // height 20) plus a margin.
  EXPECT_EQ(content->Height(), 575);

  // One row per control in creation order: name, class, place and size, locks (left, top,
  // right, bottom), tab index, visible and enabled.
  std::vector<std::string> rows;
  for (int i = 0; i < w->ControlCount(); ++i) {
    Ref<fw::Control> c = w->ControlAt(i);
    std::ostringstream row;
    const char* kind = fw::TryCast<KorvidCanvas>(c)      ? "KorvidCanvas"
                       : fw::TryCast<fw::Canvas>(c)      ? "Canvas"
                       : fw::TryCast<fw::Listbox>(c)     ? "Listbox"
                       : fw::TryCast<fw::Label>(c)       ? "Label"
                       : fw::TryCast<fw::PushButton>(c)  ? "PushButton"
                       : fw::TryCast<fw::Timer>(c)       ? "Timer"
                       : fw::TryCast<fw::ProgressBar>(c) ? "ProgressBar"
                                                         : "?";
    row << c->Name() << " " << kind;
    // A timer has no place, size or locks, so its row gives only its name, kind and flags.
    if (!fw::TryCast<fw::Timer>(c)) {
      row << " " << c->Left.Get() << "/" << c->Top.Get() << " " << c->Width.Get() << "x" << c->Height.Get() << " "
          << c->LockLeft.Get() << c->LockTop.Get() << c->LockRight.Get() << c->LockBottom.Get() << " tab "
          << c->TabIndex.Get();
    }
    // Timer1 is expected with neither flag: it is not visible, and it is enabled.
    row << (c->Visible ? " visible" : "") << (c->Enabled ? "" : " disabled");
    rows.push_back(row.str());
  }
  // The banner locks its own edges when it opens; the bar has been given the (empty) queue.
  const std::vector<std::string> expected = {
      "Canvas2 Canvas 166/84 308x16 0000 tab 4 visible",
      "List Listbox 20/119 600x355 1111 tab 0 visible",
      "StaticText1 Label 20/518 600x20 1011 tab 1 visible",
      "RevealButton PushButton 488/486 132x20 0011 tab 2 visible disabled",
      "Timer1 Timer",
      "bar ProgressBar 20/486 200x20 1001 tab 5 visible",
      "Canvas1 KorvidCanvas 0/0 640x58 1110 tab 3 visible",
      "StaticText2 Label 20/544 600x20 1011 tab 5 visible",
      "hKEXT Canvas 518/547 13x13 0011 tab 0 visible",
  };
  EXPECT_EQ(rows, expected);
  // Compares the raw picture objects, so each backdrop must be the very picture its holder
  // returns, not an equal copy.
  EXPECT_EQ(w->Canvas2()->Backdrop.Get().Get(), SchriftZRV().Get());
  EXPECT_EQ(w->Canvas1()->Backdrop.Get().Get(), Banner_Logo().Get());
  EXPECT_EQ(w->hKEXT()->Backdrop.Get().Get(), button_fragezeichen().Get());
  EXPECT_EQ(w->hKEXT()->InitialParent.Get(), "StaticText2");
  EXPECT_EQ(w->Timer1()->Period.Get(), 10);

  for (const auto& [label, text] : {std::pair{w->StaticText1(), "Diese Systemerweiterungen werden nicht unter OS X 10.8 laufen."},
                                    std::pair{w->StaticText2(), "Sie müssten eventuell Ersatz suchen."}}) {
    EXPECT_EQ(label->Text.Get(), text);
    EXPECT_EQ(label->TextSize.Get(), 14.0);
    EXPECT_EQ(label->TextAlign.Get(), 1);
    EXPECT_EQ(label->TextColor.Get(), fw::Color::FromHex(0x000000));
    EXPECT_FALSE(label->Multiline.Get());
  }
  EXPECT_EQ(w->RevealButton()->Caption.Get(), "Im Finder zeigen");

  Ref<fw::Listbox> list = w->List();
  EXPECT_EQ(list->ColumnCount.Get(), 5);
  // Only three widths are given for five columns, so the last two take what is left.
  EXPECT_EQ(list->ColumnWidths.Get(), "20,30%,20%");
  // The headings are tab-separated, with a single space for the unnamed icon column 0.
  EXPECT_EQ(list->InitialValue.Get(), " \tName\tPlattformen\tPfad\tID");
  EXPECT_TRUE(list->HasHeading.Get());
  EXPECT_EQ(list->SelectionType.Get(), 1);
  EXPECT_EQ(list->HeadingIndex.Get(), -1);
}

TEST_F(SystemExtensionsWindowTest, TheRevealButtonFollowsTheSelectionAndRevealsTheFirstSelectedRow) {
  // All three bundles share the identifier com.maker.x, and each still gets its own row.
  for (const char* name : {"First.kext", "Second.kext", "Third.kext"})
    volume.Bundle(std::string(kLibrary) + name, "com.maker.x", ThinPPC());
  Ref<SystemExtensionsWindow> w = SystemExtensionsWindow::Instance();
  ScanToEnd(*w);
  Ref<fw::Listbox> list = w->List();
  ASSERT_EQ(list->ListCount(), 3);
  Ref<fw::PushButton> reveal = w->RevealButton();

  // A click on the disabled button reveals nothing.
  ft::Click(*reveal, 5, 5);
  EXPECT_EQ(ft::RevealedItems(), std::vector<std::string>{}) << "disabled with no row selected";
  // The list allows several selected rows. Rows are in reverse queue order, so row 1 holds
  // Second.kext and row 2 holds First.kext.
  list->Selected(2) = true;
  list->Selected(1) = true;
  EXPECT_TRUE(reveal->Enabled);
  ft::Click(*reveal, 5, 5);
  const std::string second = (volume / kLibrary / "Second.kext").string();
  EXPECT_EQ(ft::RevealedItems(), std::vector<std::string>{second}) << "only the first selected row";
  // Setting ListIndex to -1 clears the selection, and that disables the button again.
  list->ListIndex = -1;
  EXPECT_FALSE(reveal->Enabled);
  // Pressed with nothing selected (as the program may), the button does nothing at all.
  w->RevealButton_Action(*reveal);
  EXPECT_EQ(ft::RevealedItems().size(), 1u);
}

TEST_F(SystemExtensionsWindowTest, TheHelpIconOpensTheExtensionsTopic) {
  Ref<SystemExtensionsWindow> w = SystemExtensionsWindow::Instance();
  ft::MousePress(*w->hKEXT(), 5, 5);
  ft::MouseRelease(*w->hKEXT(), 40, 40);  // released elsewhere: the press claimed the release
  // The help icon brings an InfoWindow to the front, with both of its KEXT parts visible.
  Ref<InfoWindow> info = fw::TryCast<InfoWindow>(fw::WindowList::Front());
  ASSERT_TRUE(info);
  EXPECT_TRUE(info->Visible);
  EXPECT_TRUE(info->uKEXT()->Visible);
  EXPECT_TRUE(info->iKEXT()->Visible);
}

TEST_F(SystemExtensionsWindowTest, AskingAgainKeepsTheScanClosingEndsItAndOpeningAgainScansAfresh) {
  for (const char* name : {"One.kext", "Two.kext"}) volume.Bundle(std::string(kLibrary) + name, "com.maker.x", ThinPPC());
  Ref<SystemExtensionsWindow> first = SystemExtensionsWindow::Instance();
  ASSERT_EQ(first->itemsToCheck.size(), 2u);
  // A second Instance() returns the open window and does not walk again.
  EXPECT_EQ(SystemExtensionsWindow::Instance().Get(), first.Get());
  EXPECT_EQ(first->itemsToCheck.size(), 2u) << "no second walk";
  // A second window is kept open so the test can show that FileClose leaves it alone.
  Ref<InfoWindow> info = InfoWindow::Instance();

  // FileClose in front closes only this window; its timer takes nothing more.
  first->Show();
  EXPECT_TRUE(fw::DoMenuCommand("FileClose"));
  EXPECT_TRUE(first->IsClosed());
  EXPECT_FALSE(info->IsClosed());
  // Events run after the close, and the queue still holds 2 items, so the closed window's timer
  // has stopped taking items.
  ft::ProcessEvents(50);
  EXPECT_EQ(first->itemsToCheck.size(), 2u);

  // Once the first window is closed, Instance() makes a new one, which walks the volume again and
  // scans both bundles to the end.
  Ref<SystemExtensionsWindow> second = SystemExtensionsWindow::Instance();
  EXPECT_NE(second.Get(), first.Get());
  ScanToEnd(*second);
  EXPECT_EQ(second->List()->ListCount(), 2);
  EXPECT_EQ(second->bar()->Value.Get(), 2);
}
