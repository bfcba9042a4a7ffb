// The nine readiness checks of the main window, run against fake kit entry points bound into the
// kit's table: what each row reads, which bar it shows, and what a failure leaves behind.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "checks/MainWindow.h"
#include "checks/Rows.h"
#include "common/Pictures.h"
#include "framework/Framework.h"
#include "framework/Testing.h"
#include "kit/Binding.h"
#include "kit/Declarations.h"
#include "machine/Machine.h"
#include "support/FakeKit.h"
#include "support/ProgramState.h"

namespace ft = fw::testing;
using fw::Ref;

namespace {

// The window as created, with the checks left to the test.
class UncheckedMainWindow : public MainWindow {
 protected:
  // Doing nothing on open keeps the checks from running when the window is built, so each case
  // calls only the check it tests. MainWindow::Instance, by contrast, fills all nine rows as it
  // opens.
  void Event_Open() override {}
};

// With no version, the profile is empty, and the OS check then shows 0.0.0 and red.
void SetOSVersion(std::optional<std::string> version) {
  machine::SetProfileForTesting(machine::Profile::FromText(version ? "os_version = " + *version : ""));
}

// Bytes in a megabyte, as a double so sizes such as 3000 MB minus one byte or 1e30 can be written.
constexpr double kMB = 1024.0 * 1024.0;

class ChecksTest : public ::testing::Test {
 protected:
  // An English locale gives decimal points, such as "Intel 2.3 GHz". FakeMac::Install without
  // arguments is the new Mac whose rows are all green, and 10.7.4 is its OS version.
  void SetUp() override {
    StartProgramState();
    ft::SetLocale("en_US");
    FakeMac::Install();
    SetOSVersion("10.7.4");
  }
  void TearDown() override { ResetProgramState(); }

  static Ref<UncheckedMainWindow> Unchecked() { return fw::ImplicitInstance<UncheckedMainWindow>(); }
  // A fresh window for one case of a table.
  static Ref<UncheckedMainWindow> Fresh() {
    // The reset drops the previous case's window, so ImplicitInstance builds a new one that reads
    // the FakeMac values just set.
    ft::ResetFramework();
    return Unchecked();
  }
};

}  // namespace

TEST_F(ChecksTest, OpeningTheWindowFillsAllNineRowsOfANewMac) {
  Ref<MainWindow> w = MainWindow::Instance();
  EXPECT_EQ(Rows(*w), (std::vector<std::string>{"MacBookPro8,1 / green", "Intel 2.3 GHz / green", "4.0 GB / green",
                                                "500/123 GB / green", "512 MB / green", "Ja / green", "Ja / green",
                                                "10.7.4 / green", "Installiert / green"}));
  // Opening logs the model line once and nothing else.
  EXPECT_EQ(ft::LoggedLines(), (std::vector<std::string>{"Mac Modell: MacBookPro8,1"}));
}

namespace {
// A Mac of 2006 on which the rows get every level.
void InstallOldMac() {
  // Chosen so that the rows cover all three levels. The model, 1024 MB of RAM and the missing App
  // Store are red. Free disk 15000000 KB, lying between 10000000 and 20000000, is yellow, as are
  // 64 MB of video RAM, no OpenCL GPU and 10.6.5. The clock and the processor family are green.
  FakeMac old;
  old.model = "MacBook2,1";
  old.cpuFamily = 0x426F69EF;
  old.cpuHz = 1.83e9;
  old.ramBytes = 1024 * kMB;
  old.vramBytes = 64 * 1024 * 1024;
  old.openclGpus = 0;
  old.diskTotalKB = 80000000;
  old.diskFreeKB = 15000000;
  old.appStore = false;
  FakeMac::Install(old);
  SetOSVersion("10.6.5");
}
}  // namespace

TEST_F(ChecksTest, OpeningTheWindowOnAnOldMacGivesEveryLevel) {
  InstallOldMac();
  // The German locale turns the clock into "1,8", while the OS version keeps its points.
  ft::SetLocale("de_DE");
  Ref<MainWindow> w = MainWindow::Instance();
  EXPECT_EQ(Rows(*w), (std::vector<std::string>{"MacBook2,1 / red", "Intel 1,8 GHz / green", "1024 MB / red",
                                                "80/15 GB / yellow", "64 MB / yellow", "Nein / yellow", "Ja / green",
                                                "10.6.5 / yellow", "Fehlt / red"}));
  EXPECT_EQ(ft::LoggedLines(), (std::vector<std::string>{"Mac Modell: MacBook2,1"}));
}

// A screen reader hears each row's verdict: a bar is named after the picture it shows, and the
// name follows the check from red to its level. The help icons are named after theirs.
TEST_F(ChecksTest, AScreenReaderHearsTheVerdictOfEachBarAndTheHelpIcons) {
  InstallOldMac();
  // The name a screen reader hears for each level.
  const std::map<std::string, std::string> spoken = {
      {"red", "Anzeigebalken rot"}, {"yellow", "Anzeigebalken gelb"}, {"green", "Anzeigebalken gr\u00fcn"}};
  Ref<UncheckedMainWindow> w = Unchecked();
  // Each row's bar getter is a member pointer in kRows, and before any check runs every bar is
  // named red.
  for (const Row& r : kRows) EXPECT_EQ(ft::AccessibleName(*((*w).*r.bar)()), "Anzeigebalken rot") << r.name;
  for (const Ref<fw::Canvas>& icon : {w->hModell(), w->hCPU(), w->hRAM(), w->hHD(), w->hVRAM(), w->hOpenCL(), w->h64(),
                                      w->hOS(), w->hAppStore()})
    EXPECT_EQ(ft::AccessibleName(*icon), "button fragezeichen") << icon->Name();

  // Test runs all nine checks; Level reads which picture a bar now shows.
  w->Test();
  std::set<std::string> levels;
  for (const Row& r : kRows) {
    Ref<fw::Canvas> bar = ((*w).*r.bar)();
    levels.insert(Level(bar));
    EXPECT_EQ(ft::AccessibleName(*bar), spoken.at(Level(bar))) << r.name;
  }
  // The old Mac yields red, yellow and green, so every spoken name in the map is checked.
  EXPECT_EQ(levels.size(), 3u) << "every level was shown";
}

// Only a clock above 1.8e9 Hz is green, and 1.8e9 exactly is yellow. The text shows one decimal,
// so 1.83e9 and 1800000001 both read "1.8".
TEST_F(ChecksTest, ProcessorClock) {
  struct Case {
    double hz;
    const char* text;
    const char* level;
  } cases[] = {
      {2.4e9, "Intel 2.4 GHz", "green"},
      {1.83e9, "Intel 1.8 GHz", "green"},  // judged on the clock, not on the text
      {1800000001, "Intel 1.8 GHz", "green"},
      {1.8e9, "Intel 1.8 GHz", "yellow"},
      {1.0e9, "Intel 1.0 GHz", "yellow"},
      {0, "Intel 0.0 GHz", "yellow"},  // a clock that could not be measured is never red
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hz);
    // The value is set before Fresh so the new window reads it.
    FakeMac::Current().cpuHz = c.hz;
    Ref<UncheckedMainWindow> w = Fresh();
    w->TestCPU();
    EXPECT_EQ(w->iCPU()->Text.Get(), c.text);
    EXPECT_EQ(Level(w->oCPU()), c.level);
  }
}

// Free space is judged in KB: 20000000 or more is green, 10000000 or more is yellow, and less is
// red. The text divides by 1000000 and rounds, so 19999999 shows as "20" yet is yellow.
TEST_F(ChecksTest, FreeDiskSpace) {
  struct Case {
    int64_t totalKB, freeKB;
    const char* text;
    const char* level;
  } cases[] = {
      {500000000, 123000000, "500/123 GB", "green"},
      {500000000, 20000000, "500/20 GB", "green"},
      {500000000, 19999999, "500/20 GB", "yellow"},  // judged before rounding
      {500000000, 10000000, "500/10 GB", "yellow"},
      {500000000, 9999999, "500/10 GB", "red"},
      {120000000, 0, "120/0 GB", "red"},
      {0, 0, "0/0 GB", "red"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.freeKB);
    FakeMac::Current().diskTotalKB = c.totalKB;
    FakeMac::Current().diskFreeKB = c.freeKB;
    Ref<UncheckedMainWindow> w = Fresh();
    w->TestHD();
    EXPECT_EQ(w->iHD()->Text.Get(), c.text);
    EXPECT_EQ(Level(w->oHD()), c.level);
  }
}

// Judged in whole megabytes: 3000 or more is green, 2000 or more is yellow, and less is red. Above
// 1200 MB the text is GB with one decimal: 3000/1024 is 2.93, shown "2.9", and 1999/1024 is 1.95,
// shown "2.0". At 1200 MB and below it stays in MB. For 1e30 the count is held at 2147483647 MB,
// which over 1024 shows as 2097152.0.
TEST_F(ChecksTest, Memory) {
  struct Case {
    double bytes;
    const char* text;
    const char* level;
  } cases[] = {
      {4096 * kMB, "4.0 GB", "green"},
      {3000 * kMB, "2.9 GB", "green"},
      {3000 * kMB - 1, "2.9 GB", "yellow"},  // 2999.99... MB counts as 2999
      {2048 * kMB, "2.0 GB", "yellow"},
      {2000 * kMB, "2.0 GB", "yellow"},
      {1999 * kMB, "2.0 GB", "red"},
      {1201 * kMB, "1.2 GB", "red"},
      {1200 * kMB, "1200 MB", "red"},
      {1024 * kMB, "1024 MB", "red"},
      {0, "0 MB", "red"},
      {1e30, "2097152.0 GB", "green"},  // far beyond 32 bits: held at the largest Int32
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    FakeMac::Current().ramBytes = c.bytes;
    Ref<UncheckedMainWindow> w = Fresh();
    w->TestRAM();
    EXPECT_EQ(w->iRAM()->Text.Get(), c.text);
    EXPECT_EQ(Level(w->oRAM()), c.level);
  }
}

// Judged in whole megabytes: 240 or more is green, 60 or more is yellow, and less is red. One byte
// under 240 MB truncates to 239 and turns yellow.
TEST_F(ChecksTest, VideoMemory) {
  struct Case {
    int64_t bytes;
    const char* text;
    const char* level;
  } cases[] = {
      {512 * 1024 * 1024, "512 MB", "green"},
      {240 * 1024 * 1024, "240 MB", "green"},
      {240 * 1024 * 1024 - 1, "239 MB", "yellow"},
      {239 * 1024 * 1024, "239 MB", "yellow"},
      {64 * 1024 * 1024, "64 MB", "yellow"},
      {60 * 1024 * 1024, "60 MB", "yellow"},
      {59 * 1024 * 1024, "59 MB", "red"},
      {0, "0 MB", "red"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    FakeMac::Current().vramBytes = c.bytes;
    Ref<UncheckedMainWindow> w = Fresh();
    w->TestVRAM();
    EXPECT_EQ(w->iVRAM()->Text.Get(), c.text);
    EXPECT_EQ(Level(w->oVRAM()), c.level);
  }
}

TEST_F(ChecksTest, OSXVersion) {
  struct Case {
    std::optional<std::string> version;
    const char* text;
    const char* level;
  } cases[] = {
      {"10.7.4", "10.7.4", "green"},  {"10.8.0", "10.8.0", "green"},   {"10.7.0", "10.7.0", "green"},
      {"10.6.6", "10.6.6", "green"},  {"10.6.5", "10.6.5", "yellow"},  {"10.6", "10.6.0", "yellow"},
      {"10.5.8", "10.5.8", "red"},    {"10.4.11", "10.4.11", "red"},   {"11.0.0", "11.0.0", "red"},
      {"11.7.0", "11.7.0", "green"},  {"9.9.9", "9.9.9", "red"},       {std::nullopt, "0.0.0", "red"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version.value_or("no answer"));
    SetOSVersion(c.version);
    Ref<UncheckedMainWindow> w = Fresh();
    w->TestOS();
    EXPECT_EQ(w->iOS()->Text.Get(), c.text);
    EXPECT_EQ(Level(w->oOS()), c.level);
  }
}

// An unknown family is logged in uppercase hex, and zero is logged as "0". The first family in the
// table is answered "Nein" without a log line, and a family that cannot be read is red and logs
// nothing.
TEST_F(ChecksTest, ProcessorFamilies) {
  struct Case {
    std::optional<int32_t> family;
    const char* text;
    const char* level;
    const char* log;  // nullptr: nothing logged
  } cases[] = {
      {0x73D67300, "Nein", "red", nullptr},  // Yonah
      {0x426F69EF, "Ja", "green", nullptr},  // Merom
      {0x78EA4FBC, "Ja", "green", nullptr},  // Penryn
      {0x6B5A4CD2, "Ja", "green", nullptr},  // Nehalem
      {0x573B5EEC, "Ja", "green", nullptr},  // Westmere
      {0x5490B78C, "Ja", "green", nullptr},  // Sandy Bridge
      {0x1F65E835, "Nein", "red", "Unknown CPU family: 1F65E835"},
      {static_cast<int32_t>(0x8C90B754), "Nein", "red", "Unknown CPU family: 8C90B754"},  // bytes reversed
      {0, "Nein", "red", "Unknown CPU family: 0"},
      {std::nullopt, "Nein", "red", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.family ? fw::Hex(*c.family) : "nil");
    // Without a family, the fake machine stands for a kit that gives no answer at all.
    FakeMac::Current().hasCpuFamily = c.family.has_value();
    FakeMac::Current().cpuFamily = c.family.value_or(0);
    ft::CaptureLog(true);
    Ref<UncheckedMainWindow> w = Fresh();
    w->Test64();
    EXPECT_EQ(w->i64bit()->Text.Get(), c.text);
    EXPECT_EQ(Level(w->o64()), c.level);
    EXPECT_EQ(ft::LoggedLines(), c.log ? std::vector<std::string>{c.log} : std::vector<std::string>{});
  }
}

TEST_F(ChecksTest, TheProcessorFamilyIsAskedForByNameAndReadLittleEndian) {
  // A static, because a lambda turned into a plain function pointer with + cannot capture.
  static std::string askedName;
  kit::BindEntry(kit::decl::kSystemControlNameToMIB, +[](const std::string& name) {
    askedName = name;
    return fw::New<fw::MemoryBlock>(std::vector<uint8_t>{7, 7});
  });
  kit::BindEntry(kit::decl::kSystemControl, +[](const Ref<fw::MemoryBlock>& mib) -> Ref<fw::MemoryBlock> {
    // Anything but the block from the name lookup gets nil, so is64bit must pass that block on
    // unchanged.
    if (!mib || mib->Bytes() != std::vector<uint8_t>{7, 7}) return nullptr;
    // The first four bytes read little-endian give 0x5490B78C, a 64-bit family in the table, so
    // the answer is true. The trailing 0xFF is ignored, while the byte-reversed reading 0x8C90B754
    // is unknown.
    return fw::New<fw::MemoryBlock>(std::vector<uint8_t>{0x8C, 0xB7, 0x90, 0x54, 0xFF});
  });
  // Built with New, not ImplicitInstance, so no controls exist; is64bit works without them.
  Ref<MainWindow> w = fw::New<MainWindow>();  // is64bit needs no controls
  EXPECT_TRUE(w->is64bit());
  EXPECT_EQ(askedName, "hw.cpufamily");
}

// Fewer than four bytes, no bytes, or an exception from the kit all give "Nein" and red, and none
// of them escapes Test64.
TEST_F(ChecksTest, AProcessorFamilyThatCannotBeReadAnswersNoWithoutRaising) {
  using SystemControl = Ref<fw::MemoryBlock> (*)(const Ref<fw::MemoryBlock>&);
  struct Case {
    const char* what;
    SystemControl fake;
  } cases[] = {
      {"two bytes", +[](const Ref<fw::MemoryBlock>&) { return fw::New<fw::MemoryBlock>(std::vector<uint8_t>{1, 2}); }},
      {"no bytes", +[](const Ref<fw::MemoryBlock>&) { return fw::New<fw::MemoryBlock>(0); }},
      {"kit raises", +[](const Ref<fw::MemoryBlock>&) -> Ref<fw::MemoryBlock> { throw fw::RuntimeException("sysctl"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    kit::BindEntry(kit::decl::kSystemControl, c.fake);
    Ref<UncheckedMainWindow> w = Fresh();
    EXPECT_NO_THROW(w->Test64());
    EXPECT_EQ(w->i64bit()->Text.Get(), "Nein");
    EXPECT_EQ(Level(w->o64()), "red");
  }
}

TEST_F(ChecksTest, OpenCLGraphicsIsRecommendedNeverRequired) {
  // Masks collect across all three cases, so the final check proves each TestCL asked the kit
  // exactly once, with mask 4.
  static std::vector<int64_t> masks;
  kit::BindEntry(kit::decl::kOpenCLAllDevices, +[](int64_t mask) {
    masks.push_back(mask);
    std::vector<Ref<CLDeviceMBS>> devices;
    for (int i = 0; i < FakeMac::Current().openclGpus; ++i) devices.push_back(fw::New<CLDeviceMBS>());
    return devices;
  });
  struct Case {
    int gpus;
    const char* text;
    const char* level;
  } cases[] = {{1, "Ja", "green"}, {2, "Ja", "green"}, {0, "Nein", "yellow"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gpus);
    FakeMac::Current().openclGpus = c.gpus;
    Ref<UncheckedMainWindow> w = Fresh();
    w->TestCL();
    EXPECT_EQ(w->iOpenCL()->Text.Get(), c.text);
    EXPECT_EQ(Level(w->oCL()), c.level);
  }
  EXPECT_EQ(masks, (std::vector<int64_t>{4, 4, 4})) << "graphics processors only";
}

// The App Store is looked up by bundle identifier alone, with an empty creator and an empty name.
TEST_F(ChecksTest, AppStore) {
  static std::vector<std::string> asked;
  kit::BindEntry(kit::decl::kFindApplicationForInfo,
                 +[](const std::string& creator, const std::string& id, const std::string& name) -> Ref<fw::FolderItem> {
    asked = {creator, id, name};
    if (!FakeMac::Current().appStore) return nullptr;
    return fw::FolderItem::FromNativePath("/Applications/App Store.app");
  });
  struct Case {
    bool installed;
    const char* text;
    const char* level;
  } cases[] = {{true, "Installiert", "green"}, {false, "Fehlt", "red"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    FakeMac::Current().appStore = c.installed;
    Ref<UncheckedMainWindow> w = Fresh();
    w->TestAppStore();
    EXPECT_EQ(w->iAppStore()->Text.Get(), c.text);
    EXPECT_EQ(Level(w->oAppStore()), c.level);
    EXPECT_EQ(asked, (std::vector<std::string>{"", "com.apple.appstore", ""}));
  }
}

// Read from the table: a listed family is green from a lowest major and red below it, for example
// MacBookPro from 3, MacBookAir from 2, iMac from 7, MacBook from 5, and Macmini and MacPro from
// 3. Xserve is green even at 1, and RackMac is red at 3. Family names match without regard to
// case. A family not listed, or an empty model, is yellow.
TEST_F(ChecksTest, ModelFamilies) {
  struct Case {
    const char* model;
    const char* type;
    int32_t major, minor;
    const char* level;
  } cases[] = {
      {"MacBookPro8,1", "MacBookPro", 8, 1, "green"},
      {"MacBookPro2,2", "MacBookPro", 2, 2, "red"},
      {"MacBookPro3,1", "MacBookPro", 3, 1, "green"},
      {"MacBookAir1,1", "MacBookAir", 1, 1, "red"},
      {"MacBookAir2,1", "MacBookAir", 2, 1, "green"},
      {"iMac6,1", "iMac", 6, 1, "red"},
      {"iMac7,1", "iMac", 7, 1, "green"},
      {"iMac12,2", "iMac", 12, 2, "green"},
      {"MacBook2,1", "MacBook", 2, 1, "red"},
      {"MacBook5,1", "MacBook", 5, 1, "green"},
      {"Macmini2,1", "Macmini", 2, 1, "red"},  // letter case differs from the family name
      {"Macmini3,1", "Macmini", 3, 1, "green"},
      {"MacPro2,1", "MacPro", 2, 1, "red"},
      {"MacPro3,1", "MacPro", 3, 1, "green"},
      {"Xserve3,1", "Xserve", 3, 1, "green"},
      {"Xserve1,1", "Xserve", 1, 1, "green"},
      {"RackMac3,1", "RackMac", 3, 1, "red"},
      {"macbookpro8,1", "macbookpro", 8, 1, "green"},
      {"PowerBook6,8", "PowerBook", 6, 8, "yellow"},
      {"MacBookPro10", "MacBookPro", 10, 0, "green"},  // no comma: the minor number stays 0
      {"X1,2,3", "X", 1, 3, "yellow"},                 // the last comma wins
      {"MacBookPro", "MacBookPro", 0, 0, "red"},       // a listed family without a number
      {"Standard PC", "Standard PC", 0, 0, "yellow"},
      {"", "", 0, 0, "yellow"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model);
    FakeMac::Current().model = c.model;
    ft::CaptureLog(true);
    Ref<UncheckedMainWindow> w = Fresh();
    w->TestModell();
    // The label shows the identifier exactly as read, even when it is empty.
    EXPECT_EQ(w->iModell()->Text.Get(), c.model);
    EXPECT_EQ(Level(w->oModell()), c.level);
    EXPECT_EQ(w->ModelType, c.type);
    EXPECT_EQ(w->ModelMajor, c.major);
    EXPECT_EQ(w->ModelMinor, c.minor);
    EXPECT_EQ(ft::LoggedLines(), std::vector<std::string>{std::string("Mac Modell: ") + c.model});
  }
}

// The family is everything before the first digit. The major is the digits from there up to the
// first non-digit, and the minor is the number after the last comma that follows. In "Mac,1" the
// only comma comes before the digit, so it joins the family and the minor stays 0. Numbers are
// held at 2147483647.
TEST_F(ChecksTest, CheckModellSplitsTheIdentifierWithoutControls) {
  struct Case {
    const char* model;
    const char* type;
    int32_t major, minor;
  } cases[] = {
      {"MacBookPro8,1", "MacBookPro", 8, 1},
      {"iMac12,2", "iMac", 12, 2},
      {"A1,2,3", "A", 1, 3},
      {"Mac1x,2", "Mac", 1, 2},          // the major number stops where a number cannot go on
      {"Mac1,2a3", "Mac", 1, 2},
      {"Mac,1", "Mac,", 1, 0},           // a comma before the first digit belongs to the family
      {"1,1", "", 1, 1},
      {"MacBookPro", "MacBookPro", 0, 0},
      {"", "", 0, 0},
      {"Mäc9,9", "Mäc", 9, 9},           // characters, not bytes
      {"Mac99999999999,1", "Mac", 2147483647, 1},  // held at the largest Int32
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model);
    // A bare window is enough, because CheckModell only sets ModelType, ModelMajor and ModelMinor.
    Ref<MainWindow> w = fw::New<MainWindow>();
    w->CheckModell(c.model);
    EXPECT_EQ(w->ModelType, c.type);
    EXPECT_EQ(w->ModelMajor, c.major);
    EXPECT_EQ(w->ModelMinor, c.minor);
  }
}

// Every check reports in a fixed order: when the level's picture cannot be had, the label written
// before it stays, and a label due after it is never written.
TEST_F(ChecksTest, EachCheckWritesItsLabelAndBarInItsOwnOrder) {
  // labelLeft is what the label holds after the picture fails. A value means the label was written
  // before the picture was fetched, while "?", the untouched text, means the bar came first. A
  // found App Store writes its label first; a missing one does not.
  struct Case {
    const char* what;
    void (MainWindow::*check)();
    Ref<fw::Label> (MainWindow::*label)() const;
    Ref<fw::Canvas> (MainWindow::*bar)() const;
    bool appStore;
    const char* labelLeft;
  } cases[] = {
      {"CPU", &MainWindow::TestCPU, &MainWindow::iCPU, &MainWindow::oCPU, true, "Intel 2.3 GHz"},
      {"64-bit", &MainWindow::Test64, &MainWindow::i64bit, &MainWindow::o64, true, "Ja"},
      {"disk", &MainWindow::TestHD, &MainWindow::iHD, &MainWindow::oHD, true, "?"},
      {"RAM", &MainWindow::TestRAM, &MainWindow::iRAM, &MainWindow::oRAM, true, "?"},
      {"VRAM", &MainWindow::TestVRAM, &MainWindow::iVRAM, &MainWindow::oVRAM, true, "?"},
      {"OpenCL", &MainWindow::TestCL, &MainWindow::iOpenCL, &MainWindow::oCL, true, "Ja"},
      {"OS", &MainWindow::TestOS, &MainWindow::iOS, &MainWindow::oOS, true, "10.7.4"},
      {"App Store found", &MainWindow::TestAppStore, &MainWindow::iAppStore, &MainWindow::oAppStore, true,
       "Installiert"},
      {"App Store missing", &MainWindow::TestAppStore, &MainWindow::iAppStore, &MainWindow::oAppStore, false, "?"},
      {"model", &MainWindow::TestModell, &MainWindow::iModell, &MainWindow::oModell, true, "MacBookPro8,1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeMac::Current().appStore = c.appStore;
    // Inside the bundle, the red picture can still be loaded when the window is built.
    ft::SetExecutableFile(std::string(WENDRIK_BUNDLE) + "/Contents/MacOS/Wendrik");
    Ref<UncheckedMainWindow> w = Fresh();
    Ref<fw::Picture> red = ((*w).*c.bar)()->Backdrop;
    ASSERT_EQ(red, Anzeigebalken_rot());
    // From here on every picture accessor raises: the executable lies in no bundle.
    ResetPictureHolders();
    ft::SetExecutableFile(std::string("/Wendrik"));
    EXPECT_THROW(((*w).*c.check)(), fw::NilObjectException);
    // Only labels written before the picture was fetched have changed.
    EXPECT_EQ(((*w).*c.label)()->Text.Get(), c.labelLeft);
    EXPECT_EQ(((*w).*c.bar)()->Backdrop.Get(), red) << "the bar keeps the picture it started with";
  }
}

namespace {

// Takes every unhandled exception and goes on, as the report form's "Continue" does.
class RecordingApp : public fw::Application {
 public:
  // Answering true lets the program go on after the exception, and the class and place are
  // recorded for the test to read.
  bool Event_UnhandledException(const fw::RuntimeException& e) override {
    caught.push_back(e.ClassName() + " in " + e.Where);
    return true;
  }
  std::vector<std::string> caught;
};

}  // namespace

TEST_F(ChecksTest, AnExceptionInTheDiskCheckEndsTheChecksAndReachesTheApplication) {
  Ref<RecordingApp> app = fw::New<RecordingApp>();
  fw::Application::Register(app);
  FakeMac::Current().diskRaises = true;
  Ref<MainWindow> w = MainWindow::Instance();
  // The first exception ends Test, so exactly one reaches the application.
  ASSERT_EQ(app->caught.size(), 1u);
  // rfind from position 0 checks that the record starts with the class name.
  EXPECT_EQ(app->caught[0].rfind("NilObjectException", 0), 0u) << app->caught[0];
  // CPU and 64-bit mode run before the disk, so only those two rows are filled; the model row
  // stays "?" because its check runs last.
  EXPECT_EQ(Rows(*w), (std::vector<std::string>{"? / red", "Intel 2.3 GHz / green", "? / red", "? / red", "? / red",
                                                "? / red", "Ja / green", "? / red", "? / red"}));
  EXPECT_FALSE(ft::LogContains("Mac Modell: ")) << "the model check never ran";
  EXPECT_TRUE(w->IsOpen()) << "the window stays, with the rows it has";
}

// Which rows a failing check leaves unwritten shows the order the checks run in: CPU, 64-bit mode,
// disk, RAM, video RAM, OpenCL, OS X version, App Store, model.
TEST_F(ChecksTest, TheChecksRunInTheirFixedOrderAndStopAtTheFirstException) {
  struct Case {
    KitExport fake;
    int completed;  // checks that finish before the failing one
  } cases[] = {
      {kit::Export(kit::decl::kCPUSpeed, +[]() -> double { throw fw::RuntimeException("clock"); }), 0},
      {kit::Export(kit::decl::kVolumeFreeSizeKB,
       +[](const fw::FolderItem&) -> int64_t { throw fw::RuntimeException("disk"); }), 2},
      {kit::Export(kit::decl::kPhysicalRAM, +[]() -> double { throw fw::RuntimeException("memory"); }), 3},
      {kit::Export(kit::decl::kMacVRAMSize, +[]() -> int64_t { throw fw::RuntimeException("video"); }), 4},
      {kit::Export(kit::decl::kOpenCLAllDevices, +[](int64_t) -> std::vector<Ref<CLDeviceMBS>> {
         throw fw::RuntimeException("OpenCL");
       }),
       5},
      {kit::Export(kit::decl::kFindApplicationForInfo,
       +[](const std::string&, const std::string&, const std::string&) -> Ref<fw::FolderItem> {
         throw fw::RuntimeException("Launch Services");
       }),
       7},
      {kit::Export(kit::decl::kMacModel, +[]() -> std::string { throw fw::RuntimeException("model"); }), 8},
  };
  // Screen rows (model, CPU, RAM, disk, VRAM, OpenCL, 64-bit, OS, App Store) by their place in Test.
  const int runPosition[] = {8, 0, 3, 2, 4, 5, 1, 6, 7};
  const std::vector<std::string> done = {"MacBookPro8,1 / green", "Intel 2.3 GHz / green", "4.0 GB / green",
                                         "500/123 GB / green",    "512 MB / green",        "Ja / green",
                                         "Ja / green",            "10.7.4 / green",        "Installiert / green"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fake.declaration);
    ft::ResetFramework();
    FakeMac::Install();
    // Bound after FakeMac::Install, so the throwing entry is the last binding for its declaration.
    kit::BindEntry(c.fake.declaration, c.fake.entry);
    Ref<RecordingApp> app = fw::New<RecordingApp>();
    fw::Application::Register(app);
    Ref<MainWindow> w = MainWindow::Instance();
    EXPECT_EQ(app->caught.size(), 1u);
    std::vector<std::string> expected;
    // A row counts as done when its place in the run comes before the failing check.
    for (size_t row = 0; row < done.size(); ++row) expected.push_back(runPosition[row] < c.completed ? done[row] : "? / red");
    EXPECT_EQ(Rows(*w), expected);
  }
}
