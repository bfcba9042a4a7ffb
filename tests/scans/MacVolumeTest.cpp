// Both scans on a Mac volume as it comes from a real disk: mounted wherever this machine put it,
// with links that lead elsewhere on the volume, out of it, or round in a loop. The scans see the
// volume as its Mac does: where it is mounted changes no row, links resolve inside the volume, and
// nothing outside it is ever read.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/Startup.h"
#include "framework/Framework.h"
#include "framework/Testing.h"
#include "kit/Binding.h"
#include "scans/Programme.h"
#include "scans/SystemExtensionsWindow.h"
#include "support/AppVolume.h"
#include "support/ExtensionVolume.h"
#include "support/ProgramState.h"
#include "support/RecordingApp.h"
#include "support/ScanState.h"

namespace {

namespace fs = std::filesystem;
namespace ft = fw::testing;
using fw::Ref;
using machine::testing::ScopedEnv;
using machine::testing::TempDir;
using machine::testing::WriteFile;

constexpr int kWaitMs = 20000;

// A kext or bundle at `path` (a folder of this machine): its identifier and executable named in
// Contents/Info.plist, the executable in Contents/MacOS.
void Extension(const std::string& path, const std::string& identifier, const std::string& executable) {
  const std::string name = fs::path(path).stem().string();
  WriteFile(path + "/Contents/Info.plist",
            machine::testing::PlistBytes({{"CFBundleIdentifier", identifier}, {"CFBundleExecutable", name}},
                                         machine::testing::Format::Xml));
  WriteFile(path + "/Contents/MacOS/" + name, executable);
}

void Link(const std::string& path, const std::string& target) {
  fs::create_directories(fs::path(path).parent_path());
  fs::create_symlink(target, path);
}

class MacVolumeTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_GE(kit::LoadPlugIns(WENDRIK_BUNDLE "/Contents/PlugIns"), 1); }
  void SetUp() override {
    app = StartScanState();
  }
  void TearDown() override {
    EXPECT_EQ(app->errors, std::vector<std::string>{});
    EXPECT_TRUE(ft::ShownDialogs().empty());
    ResetProgramState();
  }

  // The PowerPC scan's rows ("name | folder"), once the walk and the query have been tested.
  static std::vector<std::string> ProgrammeRows() {
    Ref<Programme> w = Programme::Instance();
    EXPECT_TRUE(ft::WaitFor(
        [&] { return ft::Gathered(*w->SpotlightQuery1()) && w->Timer1()->Mode == 0 && w->itemsToCheck.empty(); },
        kWaitMs));
    std::vector<std::string> rows;
    Ref<fw::Listbox> list = w->List();
    for (int r = 0; r < list->ListCount(); ++r) rows.push_back(list->Cell(r, 1).Get() + " | " + list->Cell(r, 2).Get());
    w->Close();
    return rows;
  }

  // The extension scan's rows ("name | platforms | path | id"), once its queue is empty.
  static std::vector<std::string> ExtensionRows() {
    Ref<SystemExtensionsWindow> w = SystemExtensionsWindow::Instance();
    EXPECT_TRUE(ft::WaitFor([&] { return !w->bar()->Visible; }, kWaitMs));
    std::vector<std::string> rows;
    Ref<fw::Listbox> list = w->List();
    for (int r = 0; r < list->ListCount(); ++r)
      rows.push_back(list->Cell(r, 1).Get() + " | " + list->Cell(r, 2).Get() + " | " + list->Cell(r, 3).Get() + " | " +
                     list->Cell(r, 4).Get());
    w->Close();
    return rows;
  }

  Ref<RecordingApp> app;
  TempDir place;  // holds the volume, and what lies beside it on this machine
};

// One volume, mounted at a folder whose path holds "i386", then at one whose path holds "ppc",
// then given as a relative path: the same rows each time. The `file` output that the PowerPC scan
// searches names the Mac's path, never the folder where the volume is mounted.
TEST_F(MacVolumeTest, WhereTheVolumeIsMountedChangesNoRow) {
  using namespace appvolume;
  const std::string first = place / "Macintosh HD i386";
  WriteBundle(first + "/Applications/PPC.app", PPC());
  WriteBundle(first + "/Applications/Intel.app", X86_64());
  WriteBundle(first + "/Applications/Utilities/Old Tool.app", PPC());
  Extension(first + "/System/Library/Extensions/Old.kext", "com.maker.old", extvolume::Universal({extvolume::kPPC}));
  Extension(first + "/Library/Extensions/Mixed.kext", "com.maker.mixed",
            extvolume::Universal({extvolume::kPPC, extvolume::kI386}));
  Extension(first + "/Library/Extensions/Modern.kext", "com.maker.modern", extvolume::ThinX86_64());

  const std::vector<std::string> programme = {"Old Tool | /Applications/Utilities", "PPC | /Applications"};
  const std::vector<std::string> extensions = {
      "Mixed.kext | PPC 32bit, Intel 32bit | Library/Extensions | com.maker.mixed",
      "Old.kext | PPC 32bit | System/Library/Extensions | com.maker.old",
  };
  const std::string second = place / "Backup ppc";
  for (const std::string& mount : {first, second, fs::relative(second, fs::current_path()).string()}) {
    SCOPED_TRACE(mount);
    if (mount == second) fs::rename(first, second);
    ScopedEnv root{"MACSIM_ROOT", mount};
    std::vector<std::string> rows = ProgrammeRows();
    std::sort(rows.begin(), rows.end());  // the walk and the query race
    EXPECT_EQ(rows, programme);
    EXPECT_EQ(ExtensionRows(), extensions);
  }
}

// Links on the volume, as real disks have them, in the extension scan: a kext's Plugins folder
// that is a link to an absolute path of the Mac, a linked /Library/Extensions, a Plugins link that
// loops (no folder: the kext stands for itself).
TEST_F(MacVolumeTest, TheExtensionScanFollowsLinksInsideTheVolume) {
  const std::string volume = place / "Macintosh HD", ppc = extvolume::Universal({extvolume::kPPC});
  const std::string system = volume + "/System/Library/Extensions/";
  Extension(system + "Holder.kext", "com.maker.holder", ppc);
  Link(system + "Holder.kext/Plugins", "/Shared/Plugs");
  Extension(volume + "/Shared/Plugs/Plug.kext", "com.maker.plug", ppc);
  Extension(volume + "/Shared/Plugs/Plug.bundle", "com.maker.plug.bundle", ppc);
  Link(volume + "/Library/Extensions", "/Vendor/Extensions");
  Extension(volume + "/Vendor/Extensions/Vendor.kext", "com.maker.vendor", ppc);
  Extension(volume + "/Vendor/Extensions/Loop.kext", "com.maker.loop", ppc);
  Link(volume + "/Vendor/Extensions/Loop.kext/Plugins", "Plugins");

  ScopedEnv root{"MACSIM_ROOT", volume};
  EXPECT_EQ(ExtensionRows(), (std::vector<std::string>{
                                 "Vendor.kext | PPC 32bit | Vendor/Extensions | com.maker.vendor",
                                 "Loop.kext | PPC 32bit | Vendor/Extensions | com.maker.loop",
                                 "Plug.kext | PPC 32bit | Shared/Plugs | com.maker.plug",
                                 "Plug.bundle | PPC 32bit | Shared/Plugs | com.maker.plug.bundle",
                             }));
}

// Links that would lead out of the volume, to extensions beside it on this machine: /Library
// climbing with ".." past the volume's root, a kext's Contents climbing the same way, and a kext's
// Contents or Info.plist linked to a path of this machine. None of them is listed.
TEST_F(MacVolumeTest, TheExtensionScanNeverReadsOutsideTheVolume) {
  const std::string volume = place / "Macintosh HD", outside = place / "outside";
  const std::string ppc = extvolume::Universal({extvolume::kPPC});
  const std::string system = volume + "/System/Library/Extensions/";
  Extension(outside + "/Extensions/Evil.kext", "com.outside.evil", ppc);
  Extension(outside + "/Escape.kext", "com.outside.escape", ppc);
  Link(volume + "/Library", "../outside");

  Extension(system + "Fine.kext", "com.maker.fine", ppc);
  for (const char* name : {"Climbing", "Escape", "Sneaky"}) {
    Extension(system + name + ".kext", "com.maker.x", ppc);
    fs::rename(system + name + ".kext/Contents/MacOS/" + name, system + name + ".kext/Contents/MacOS/Escape");
  }
  fs::remove_all(system + "Climbing.kext/Contents");
  Link(system + "Climbing.kext/Contents", "../../../../../outside/Escape.kext/Contents");
  fs::remove_all(system + "Escape.kext/Contents");
  Link(system + "Escape.kext/Contents", outside + "/Escape.kext/Contents");
  fs::remove(system + "Sneaky.kext/Contents/Info.plist");
  Link(system + "Sneaky.kext/Contents/Info.plist", outside + "/Escape.kext/Contents/Info.plist");

  ScopedEnv root{"MACSIM_ROOT", volume};
  EXPECT_EQ(ExtensionRows(),
            (std::vector<std::string>{"Fine.kext | PPC 32bit | System/Library/Extensions | com.maker.fine"}));
}

// The same in the PowerPC scan: an application whose Contents lead out of the volume is not
// listed, nor one whose executable is a link to a path of this machine; one whose executable is a
// link to an absolute path of the Mac is, and `file` reads the file the link leads to on the
// volume.
TEST_F(MacVolumeTest, ThePowerPCScanFollowsLinksInsideTheVolumeAndNeverOutOfIt) {
  using namespace appvolume;
  const std::string volume = place / "Macintosh HD", outside = place / "outside";
  WriteBundle(outside + "/Escape.app", PPC(), "Escape");
  Link(volume + "/Applications", "/Programme");
  Link(volume + "/Programme/Escape.app/Contents", outside + "/Escape.app/Contents");
  WriteInfo(volume + "/Programme/Shared Tool.app", "tool");
  WriteFile(volume + "/Shared/tool", PPC());
  Link(volume + "/Programme/Shared Tool.app/Contents/MacOS/tool", "/Shared/tool");
  WriteBundle(volume + "/Programme/Intel.app", X86_64());
  // A PowerPC file where the link's target would lie on this machine: not the one to read.
  WriteInfo(volume + "/Programme/Host Tool.app", "tool");
  WriteFile(outside + "/tool", PPC());
  Link(volume + "/Programme/Host Tool.app/Contents/MacOS/tool", outside + "/tool");

  ScopedEnv root{"MACSIM_ROOT", volume};
  EXPECT_EQ(ProgrammeRows(), (std::vector<std::string>{"Shared Tool | /Programme"}));
}

}  // namespace
