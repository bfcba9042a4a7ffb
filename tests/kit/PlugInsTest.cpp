// The kit's own plug-ins, loaded from the bundle's PlugIns folder and called through the table of
// entry points, each answering from a described Mac or from this machine.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "TestSupport.h"
#include "app/Startup.h"
#include "framework/FolderItem.h"
#include "framework/MemoryBlock.h"
#include "framework/Testing.h"
#include "kit/Binding.h"
#include "kit/LaunchServices.h"
#include "kit/OpenCL.h"
#include "kit/SystemInformation.h"
#include "machine/Machine.h"

using fw::Ref;
using machine::testing::InfoPlistWithNulInKey;
using machine::testing::ScopedEnv;
using machine::testing::ScopedProfile;
using machine::testing::TempDir;
using machine::testing::WriteFile;

namespace {

// Fixture that loads the bundle's plug-ins once for the whole suite and rebinds every kit
// operation before each test. Each test therefore starts from the same bindings, whatever the
// previous test bound or unbound.
class PlugInsTest : public ::testing::Test {
 protected:
  // Runs once before any test. The executable path points into the built bundle only while the
  // plug-ins load, then std::nullopt restores the default for later code. The assertion requires
  // exactly six plug-ins; if the count differs, the suite setup fails.
  static void SetUpTestSuite() {
    // The OpenCL plug-in starts the helper beside the program's executable as it loads.
    fw::testing::SetExecutableFile(std::string(WENDRIK_BUNDLE) + "/Contents/MacOS/Wendrik");
    ASSERT_EQ(kit::LoadPlugIns(WENDRIK_BUNDLE "/Contents/PlugIns"), 6);
    fw::testing::SetExecutableFile(std::nullopt);
  }
  // Unbinding first clears whatever an earlier test left bound, so BindAll fills an empty table.
  void SetUp() override {
    kit::UnbindAll();
    kit::BindAll(ProgramKitOperations());  // every operation the program uses has a plug-in
  }
  void TearDown() override { kit::UnbindAll(); }
};

// Builds the smallest XML property list, holding only CFBundleIdentifier. The identifier is pasted
// in as it is, without XML escaping.
std::string InfoPlist(const std::string& identifier) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
         "<plist version=\"1.0\"><dict><key>CFBundleIdentifier</key><string>" +
         identifier + "</string></dict></plist>\n";
}

}  // namespace

// While ScopedProfile lives, the entry points answer from the profile text rather than from this
// machine. Each value comes back unchanged: cpu_hz = 2.3e9 gives CPUSpeed 2.3e9, and the disk
// values are already in kilobytes.
TEST_F(PlugInsTest, SystemInformationAnswersTheDescribedMac) {
  ScopedProfile mac(
      "model = MacBookPro8,1\ncpu_hz = 2.3e9\nram_bytes = 4294967296\nvram_bytes = 536870912\n"
      "disk_total_kb = 500000000\ndisk_free_kb = 123000000\n");
  EXPECT_EQ(SystemInformationMBS::CPUSpeed(), 2.3e9);
  EXPECT_EQ(SystemInformationMBS::PhysicalRAM(), 4294967296.0);
  EXPECT_EQ(SystemInformationMBS::MacVRAMSize(), int64_t{536870912});
  EXPECT_EQ(SystemInformationMBS::MacModel(), "MacBookPro8,1");
  EXPECT_EQ(VolumeSizeKBMBS(fw::Volume(0)), int64_t{500000000});
  EXPECT_EQ(VolumeFreeSizeKBMBS(fw::Volume(0)), int64_t{123000000});
  EXPECT_THROW(VolumeFreeSizeKBMBS(fw::Volume(1)), fw::NilObjectException) << "a nil volume raises before the kit";
}

// An empty profile describes no Mac, so the sizes come from the real file system holding the
// temporary folder. Only their bounds are checked, because the numbers differ from machine to
// machine.
TEST_F(PlugInsTest, VolumeSizesOfThisMachineComeFromTheFileSystem) {
  ScopedProfile none("");
  TempDir dir;
  Ref<fw::FolderItem> item = fw::FolderItem::FromNativePath(dir.path());
  int64_t total = VolumeSizeKBMBS(item);
  int64_t free = VolumeFreeSizeKBMBS(item);
  EXPECT_GT(total, 0);
  EXPECT_GE(free, 0);
  EXPECT_LE(free, total);
  // A path that does not exist answers 0 rather than raising.
  EXPECT_EQ(VolumeSizeKBMBS(fw::FolderItem::FromNativePath(dir / "missing")), 0) << "an item that is not there";
}

// Each case pairs a profile and a sysctl name with whether a path comes back and which value bytes
// are expected. The bytes are the 32-bit cpufamily in little-endian order: 0x5490B78C gives 8C B7
// 90 54.
TEST_F(PlugInsTest, SysctlByNameGivesTheValueBytesOrNil) {
  struct Case {
    const char* profile;
    const char* name;
    bool hasPath;
    std::vector<uint8_t> bytes;  // empty: nil value
  } cases[] = {
      {"cpufamily = 0x5490B78C", "hw.cpufamily", true, {0x8C, 0xB7, 0x90, 0x54}},
      {"cpufamily = 0x426F69EF", "hw.cpufamily", true, {0xEF, 0x69, 0x6F, 0x42}},
      {"cpufamily = 0", "hw.cpufamily", true, {0, 0, 0, 0}},
      {"cpufamily = 0x5490B78C", "HW.CPUFAMILY", false, {}},  // sysctl names are exact
      {"cpufamily = 0x5490B78C", "hw.ncpu", false, {}},
      {"cpufamily = 0x5490B78C", "", false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.profile) + " / " + c.name);
    ScopedProfile mac(c.profile);
    // An unknown, empty or differently cased name gives a nil path. That nil path is still handed
    // to SystemControlMBS, which must then answer nil as well.
    Ref<fw::MemoryBlock> mib = SystemControlNameToMIBMBS(c.name);
    EXPECT_EQ(static_cast<bool>(mib), c.hasPath);
    Ref<fw::MemoryBlock> value = SystemControlMBS(mib);
    // An empty expected byte list stands for a nil value, so nothing more is checked for that
    // case.
    if (c.bytes.empty()) {
      EXPECT_FALSE(value);
      continue;
    }
    ASSERT_TRUE(value);
    EXPECT_EQ(value->Bytes(), c.bytes);
  }
}

// Only a path made by SystemControlNameToMIBMBS for a known name yields a value. Nil, an empty
// block, the raw name bytes and a hand-built block naming hw.ncpu all give nil.
TEST_F(PlugInsTest, SysctlValueOfAPathThatIsNotOursIsNil) {
  ScopedProfile mac("cpufamily = 0x5490B78C");
  const std::string name = "hw.cpufamily";
  EXPECT_FALSE(SystemControlMBS(nullptr));
  EXPECT_FALSE(SystemControlMBS(fw::New<fw::MemoryBlock>(0)));
  EXPECT_FALSE(SystemControlMBS(fw::New<fw::MemoryBlock>(std::vector<uint8_t>(name.begin(), name.end()))));
  std::vector<uint8_t> forged = {'M', 'I', 'B', 0, 'h', 'w', '.', 'n', 'c', 'p', 'u'};
  EXPECT_FALSE(SystemControlMBS(fw::New<fw::MemoryBlock>(forged))) << "a path for a name the machine does not know";
}

// With no profile, the value must equal the host's own family as machine::CpuFamily reports it.
// When the host reports none, the plug-in must answer nil too.
TEST_F(PlugInsTest, ThisMachinesCpuFamilyReadsAsTheMacKernelWouldReportIt) {
  ScopedProfile none("");
  Ref<fw::MemoryBlock> value = SystemControlMBS(SystemControlNameToMIBMBS("hw.cpufamily"));
  auto expected = machine::CpuFamily();
  if (!expected) {
    EXPECT_FALSE(value);
    return;
  }
  ASSERT_TRUE(value);
  // Reading the block as little-endian maps its four bytes to the same number as in the
  // described-Mac cases above.
  value->LittleEndian = true;
  EXPECT_EQ(static_cast<uint32_t>(value->Long(0)), *expected);
}

// The test runs only where an OpenCL loader and the pocl CPU driver are installed; otherwise it is
// skipped rather than failed.
TEST_F(PlugInsTest, OpenCLSeesTheCpuDeviceOfTheInstalledDriver) {
  if (!machine::OpenCLLoaderAvailable() || !std::filesystem::exists("/etc/OpenCL/vendors/pocl.icd"))
    GTEST_SKIP() << "no OpenCL loader or CPU driver";
  ScopedProfile none("");
  std::vector<Ref<CLDeviceMBS>> devices = OpenCLMBS::AllDevices(OpenCLMBS::kDeviceTypeCPU);
  ASSERT_FALSE(devices.empty());
  for (const auto& d : devices) {
    ASSERT_TRUE(d);
    EXPECT_FALSE(d->Name.empty());
    // DeviceType is tested as a bit mask, so a CPU device only has to carry the CPU bit.
    EXPECT_NE(d->DeviceType & OpenCLMBS::kDeviceTypeCPU, 0) << d->Name;
  }
  EXPECT_TRUE(OpenCLMBS::AllDevices(0).empty()) << "no type at all is an error, answered with no devices";
}

// With a profile, the GPU count follows opencl_gpus, zero included. Every device must report
// exactly the GPU type, not a mask with other bits set.
TEST_F(PlugInsTest, OpenCLGraphicsDevicesOfADescribedMac) {
  struct Case {
    const char* profile;
    size_t gpus;
  } cases[] = {{"opencl_gpus = 1", 1}, {"opencl_gpus = 0", 0}, {"opencl_gpus = 2", 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.profile);
    ScopedProfile mac(c.profile);
    std::vector<Ref<CLDeviceMBS>> devices = OpenCLMBS::AllDevices(OpenCLMBS::kDeviceTypeGPU);
    ASSERT_EQ(devices.size(), c.gpus);
    for (const auto& d : devices) EXPECT_EQ(d->DeviceType, OpenCLMBS::kDeviceTypeGPU);
  }
}

// MACSIM_ROOT makes a temporary folder act as the boot volume. It holds two valid bundles (one
// nested in Utilities), one with an unparsable Info.plist and two binary plists with a NUL in
// their first key.
TEST_F(PlugInsTest, LaunchServicesFindsAnApplicationInTheBootVolumeByItsIdentifier) {
  TempDir volume;
  WriteFile(volume / "Applications/App Store.app/Contents/Info.plist", InfoPlist("com.apple.appstore"));
  WriteFile(volume / "Applications/Utilities/Terminal.app/Contents/Info.plist", InfoPlist("com.apple.Terminal"));
  WriteFile(volume / "Applications/Broken.app/Contents/Info.plist", "not a property list");
  // Binary plists whose first key holds a NUL character, one before the App Store in the search.
  WriteFile(volume / "Applications/Aaa.app/Contents/Info.plist", InfoPlistWithNulInKey("com.example.aaa"));
  WriteFile(volume / "Applications/Crafted.app/Contents/Info.plist", InfoPlistWithNulInKey("com.example.crafted"));
  ScopedEnv root("MACSIM_ROOT", volume.path());

  // The cases show that identifiers match regardless of case. An unknown or empty identifier finds
  // nothing, and so does a creator with a name but no identifier.
  struct Case {
    const char* creator;
    const char* bundleID;
    const char* name;
    const char* found;  // POSIX path in the volume, or nullptr
  } cases[] = {
      {"", "com.apple.appstore", "", "/Applications/App Store.app"},
      {"", "COM.Apple.AppStore", "", "/Applications/App Store.app"},
      {"", "com.apple.terminal", "", "/Applications/Utilities/Terminal.app"},
      {"", "com.example.crafted", "", "/Applications/Crafted.app"},
      {"", "com.apple.Safari", "", nullptr},
      {"", "", "", nullptr},
      {"????", "", "App Store", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bundleID);
    Ref<fw::FolderItem> app = LaunchServicesFindApplicationForInfoMBS(c.creator, c.bundleID, c.name);
    if (!c.found) {
      EXPECT_FALSE(app);
      continue;
    }
    ASSERT_TRUE(app);
    EXPECT_EQ(app->POSIXPath(), c.found);
    // The result must be the .app folder itself, not its Info.plist.
    EXPECT_TRUE(app->Directory());
  }
}

// A volume without an Applications folder must give nil, not an error.
TEST_F(PlugInsTest, LaunchServicesFindsNothingWithoutAnApplicationsFolder) {
  TempDir volume;
  ScopedEnv root("MACSIM_ROOT", volume.path());
  EXPECT_FALSE(LaunchServicesFindApplicationForInfoMBS("", "com.apple.appstore", ""));
}
