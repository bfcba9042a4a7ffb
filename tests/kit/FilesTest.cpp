// The kit's file operations through the bundle's plug-in: bundles in both layouts and plist
// formats, paths inside the boot volume, Finder icons, and revealing an item.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "PlistSupport.h"
#include "TestSupport.h"
#include "app/Startup.h"
#include "framework/FolderItem.h"
#include "framework/Picture.h"
#include "framework/Testing.h"
#include "kit/Binding.h"
#include "kit/CoreFoundation.h"
#include "kit/Finder.h"
#include "support/FakeXdgOpen.h"
#include "support/Icns.h"

namespace fs = std::filesystem;
using fw::Ref;
using machine::testing::ScopedEnv;
using machine::testing::TempDir;
using machine::testing::WriteFile;

namespace {

using icns::Icns;

// The plug-ins load once for the whole suite and at least one must load; each test then binds the
// program's kit operations afresh and unbinds them at the end.
class FilesTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_GE(kit::LoadPlugIns(WENDRIK_BUNDLE "/Contents/PlugIns"), 1); }
  void SetUp() override {
    kit::UnbindAll();
    kit::BindAll(ProgramKitOperations());
  }
  void TearDown() override { kit::UnbindAll(); }

  // The item need not exist, as Missing.app shows.
  Ref<fw::FolderItem> Item(const std::string& rel) { return fw::FolderItem::FromNativePath(dir_ / rel); }

  TempDir dir_;
};

// Builds an Info.plist of string entries in binary or XML form.
std::string Plist(const std::map<std::string, std::string>& strings, bool binary) {
  return machine::testing::PlistBytes(strings, binary ? machine::testing::Format::Binary : machine::testing::Format::Xml);
}

}  // namespace

TEST_F(FilesTest, BundlesGiveTheirIdentifierAndExecutableOrNil) {
  const std::map<std::string, std::string> full = {{"CFBundleIdentifier", "com.example.Tool"},
                                                   {"CFBundleExecutable", "Tool"}};
  // Xml.app and Binary.kext use the Contents/MacOS layout in the two plist formats; Flat.bundle
  // keeps Info.plist and the executable at its top.
  WriteFile(dir_ / "Xml.app/Contents/Info.plist", Plist(full, false));
  WriteFile(dir_ / "Xml.app/Contents/MacOS/Tool", "exe");
  WriteFile(dir_ / "Binary.kext/Contents/Info.plist", Plist(full, true));
  WriteFile(dir_ / "Binary.kext/Contents/MacOS/Tool", "exe");
  WriteFile(dir_ / "Flat.bundle/Info.plist", Plist(full, false));
  WriteFile(dir_ / "Flat.bundle/Tool", "exe");
  WriteFile(dir_ / "NoId.kext/Contents/Info.plist", Plist({{"CFBundleExecutable", "Tool"}}, true));
  WriteFile(dir_ / "NoId.kext/Contents/MacOS/Tool", "exe");
  WriteFile(dir_ / "NoExe.kext/Contents/Info.plist", Plist({{"CFBundleIdentifier", "com.example.plist"}}, false));
  WriteFile(dir_ / "Plain.txt", "not a bundle");
  fs::create_directories(dir_ / "Empty.bundle");
  // A link to a valid bundle is itself no bundle, as its case below says.
  fs::create_directory_symlink(dir_ / "Xml.app", dir_ / "Link.app");

  const struct {
    const char* rel;
    bool bundle;
    const char* identifier;  // nullptr: nil
    const char* executable;  // relative to the folder; nullptr: nil
  } cases[] = {
      {"Xml.app", true, "com.example.Tool", "Xml.app/Contents/MacOS/Tool"},
      {"Binary.kext", true, "com.example.Tool", "Binary.kext/Contents/MacOS/Tool"},
      {"Flat.bundle", true, "com.example.Tool", "Flat.bundle/Tool"},
      {"NoId.kext", true, nullptr, "NoId.kext/Contents/MacOS/Tool"},
      {"NoExe.kext", true, "com.example.plist", nullptr},
      {"Plain.txt", false, nullptr, nullptr},
      {"Empty.bundle", false, nullptr, nullptr},
      {"Link.app", false, nullptr, nullptr},
      {"Missing.app", false, nullptr, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rel);
    Ref<CFURLMBS> url = NewCFURLMBSFile(Item(c.rel));
    ASSERT_TRUE(url);
    // A bundle made from a URL and one made from the folder item must agree in every case.
    for (Ref<CFBundleMBS> bundle : {CreateBundleMBS(url), CreateBundleMBS(Item(c.rel))}) {
      ASSERT_EQ(static_cast<bool>(bundle), c.bundle);
      if (!bundle) continue;
      Ref<CFStringMBS> id = bundle->Identifier();
      ASSERT_EQ(static_cast<bool>(id), c.identifier != nullptr);
      if (id) {
        EXPECT_EQ(id->str(), c.identifier);
      }
      Ref<CFURLMBS> exe = bundle->ExecutableFile();
      ASSERT_EQ(static_cast<bool>(exe), c.executable != nullptr);
      if (!exe) continue;
      Ref<fw::FolderItem> file = exe->File();
      ASSERT_TRUE(file);
      // The executable resolves to the file inside the folder, in whichever layout the bundle
      // uses.
      EXPECT_EQ(file->NativePath(), dir_ / c.executable);
    }
  }
  // Nil in, nil out: nothing raises.
  EXPECT_FALSE(NewCFURLMBSFile(nullptr));
  // Empty references of either kind give no bundle rather than raising.
  EXPECT_FALSE(CreateBundleMBS(Ref<CFURLMBS>()));
  EXPECT_FALSE(CreateBundleMBS(Ref<fw::FolderItem>()));
  // An object the plug-in did not make is no bundle and no URL of its own.
  EXPECT_FALSE(CreateBundleMBS(fw::New<CFURLMBS>(fw::New<fw::Object>())));
  EXPECT_FALSE(fw::New<CFURLMBS>(fw::New<fw::Object>())->File());
}

TEST_F(FilesTest, PathsAreTheBootVolumesAndDisplayNamesHideApplicationSuffixes) {
  fs::create_directories(dir_ / "Applications/Mail.app/Contents");
  // MACSIM_ROOT makes the temp folder the boot volume, so paths are given from its root with a
  // leading slash.
  ScopedEnv root("MACSIM_ROOT", dir_.path());
  Ref<fw::FolderItem> contents = Item("Applications/Mail.app/Contents");
  EXPECT_EQ(UnixpathMBS(contents), "/Applications/Mail.app/Contents");
  EXPECT_EQ(UnixpathMBS(contents->Parent()), "/Applications/Mail.app");
  // DisplayPathMBS drops ".app" from an existing folder, joins with the given separator and has no
  // leading one.
  EXPECT_EQ(DisplayPathMBS(contents, "/"), "Applications/Mail/Contents");
  EXPECT_EQ(DisplayPathMBS(contents->Parent()->Parent(), ":"), "Applications");
  EXPECT_EQ(UnixpathMBS(fw::Volume(0)), "/");
  EXPECT_EQ(DisplayPathMBS(Item("Applications/Not There.app"), "/"), "Applications/Not There.app")
      << "only a folder is an application bundle";
  // Unlike the bundle functions, these raise on nil.
  EXPECT_THROW(UnixpathMBS(nullptr), fw::NilObjectException);
  EXPECT_THROW(DisplayPathMBS(nullptr, "/"), fw::NilObjectException);
  EXPECT_THROW(IconMBS(nullptr, 16, 0), fw::NilObjectException);
}

TEST_F(FilesTest, IconsComeFromTheBundlesIcnsAtTheAskedSize) {
  const uint32_t red = 0xFF0000, blue = 0x0000FF;
  WriteFile(dir_ / "Old.app/Contents/Info.plist", Plist({{"CFBundleIconFile", "App"}}, true));
  // Icns makes an icon file with one solid colour per size.
  WriteFile(dir_ / "Old.app/Contents/Resources/App.icns", Icns({{16, red}, {32, blue}}));
  WriteFile(dir_ / "Big.kext/Contents/Info.plist", Plist({{"CFBundleIconFile", "Big.icns"}}, false));
  WriteFile(dir_ / "Big.kext/Contents/Resources/Big.icns", Icns({{32, blue}}));
  const struct {
    const char* rel;
    int width;
    uint32_t colour;
  } cases[] = {
      {"Old.app", 16, red},   // the picture of the size asked for
      {"Old.app", 20, blue},  // the smallest that is not smaller, scaled down
      {"Old.app", 64, blue},  // the largest there is, scaled up
      {"Big.kext", 16, blue},
  };
  // For 20 the 16 picture is smaller, so the 32 one is scaled down; for 64 the largest, 32, is
  // scaled up; Big.kext has only 32, so 16 scales it down.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.rel) + " " + std::to_string(c.width));
    Ref<fw::Picture> icon = IconMBS(Item(c.rel), c.width, 0);
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->Width(), c.width);
    EXPECT_EQ(icon->Height(), c.width);
    fw::Color middle = icon->PixelAt(c.width / 2, c.width / 2);
    // Packs the middle pixel as 0xRRGGBB to compare with the case's colour.
    EXPECT_EQ((uint32_t(middle.Red) << 16) | (uint32_t(middle.Green) << 8) | middle.Blue, c.colour);
  }
}

TEST_F(FilesTest, EveryExistingItemHasAnIcon) {
  // Escape.app names an icon file outside its bundle.
  WriteFile(dir_ / "Broken.app/Contents/Info.plist", Plist({{"CFBundleIconFile", "App"}}, false));
  WriteFile(dir_ / "Broken.app/Contents/Resources/App.icns", "icns but not really");
  WriteFile(dir_ / "Escape.app/Contents/Info.plist", Plist({{"CFBundleIconFile", "../../../Plain.txt"}}, false));
  WriteFile(dir_ / "Plain.txt", "text");
  fs::create_directories(dir_ / "Folder");
  fs::create_directories(dir_ / "Bare.app");
  fs::create_symlink(dir_ / "nowhere", dir_ / "Dangling");
  // A bad icns, an icon path leaving the bundle, a plain file, a folder, an app without Info.plist
  // and a dangling link all still get a 16x16 icon.
  for (const char* rel : {"Broken.app", "Escape.app", "Plain.txt", "Folder", "Bare.app", "Dangling"}) {
    SCOPED_TRACE(rel);
    Ref<fw::Picture> icon = IconMBS(Item(rel), 16, 0);
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->Width(), 16);
    EXPECT_EQ(icon->Height(), 16);
  }
  // Only a path with nothing at it gives no icon.
  EXPECT_FALSE(IconMBS(Item("Missing"), 16, 0));
}

TEST_F(FilesTest, SelectFileRevealsTheItem) {
  // While recording is on, revealed paths are written down; nil returns false and adds no entry,
  // so one path is recorded.
  fw::testing::RecordRevealedItems(true);
  WriteFile(dir_ / "Some.kext/Contents/Info.plist", "x");
  EXPECT_TRUE(NSWorkspaceMBS::selectFile(Item("Some.kext")));
  EXPECT_FALSE(NSWorkspaceMBS::selectFile(nullptr));
  EXPECT_EQ(fw::testing::RevealedItems(), std::vector<std::string>{dir_ / "Some.kext"});
  fw::testing::RecordRevealedItems(false);
}

TEST_F(FilesTest, WithoutAFileManagerServiceTheFolderOpensWithXdgOpen) {
  // No session bus to reach; an xdg-open of our own writes down its arguments.
  ScopedEnv bus("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + (dir_ / "no-bus"));
  const FakeXdgOpen xdgOpen(dir_ / "bin");
  // The folder name holds a non-ASCII byte and a shell command substitution.
  const std::string folder = dir_ / "Caf\xe9 $(touch pwned)";
  WriteFile(folder + "/Old.app/Contents/Info.plist", "x");

  EXPECT_TRUE(NSWorkspaceMBS::selectFile(fw::FolderItem::FromNativePath(folder + "/Old.app")));
  // xdg-open receives exactly one argument, the folder holding the item, byte for byte.
  EXPECT_EQ(xdgOpen.WaitForArgs(), "1|" + folder + "|");
  // No shell ran the name, or the touch would have made this file.
  EXPECT_FALSE(fs::exists(dir_ / "pwned"));
}
