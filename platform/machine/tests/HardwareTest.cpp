/*
 * Tests the hardware answers: the cpufamily value for a CPU's vendor, family and model; decoding
 * of the CPUID leaf 1 signature; profile values that override measurements; the hw.cpufamily
 * sysctl bytes; CPU speed read from cpufreq and cpuinfo files; and video RAM read from a folder
 * laid out like /sys/class/drm. Each ScopedProfile's text applies within its block. Answers read
 * with an empty profile serve as this machine's own values to compare against.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"

namespace machine {
namespace {

using testing::ScopedProfile;
using testing::TempDir;
using testing::WriteFile;

// Only the exact vendor GenuineIntel, with family 6 and a listed model, gives a nonzero value.
// Other models, families and vendors, a lowercase vendor and an empty one all give 0.
TEST(CpuFamilyTest, MapsIntelModelsAndRejectsEverythingElse) {
  const struct {
    const char* vendor;
    unsigned family;
    unsigned model;
    uint32_t expected;
  } cases[] = {
      {"GenuineIntel", 6, 0x0E, 0x73D67300},  // Yonah
      {"GenuineIntel", 6, 0x0F, 0x426F69EF},  // Merom
      {"GenuineIntel", 6, 0x17, 0x78EA4FBC},  // Penryn
      {"GenuineIntel", 6, 0x1D, 0x78EA4FBC},
      {"GenuineIntel", 6, 0x1A, 0x6B5A4CD2},  // Nehalem
      {"GenuineIntel", 6, 0x1E, 0x6B5A4CD2},
      {"GenuineIntel", 6, 0x1F, 0x6B5A4CD2},
      {"GenuineIntel", 6, 0x2E, 0x6B5A4CD2},
      {"GenuineIntel", 6, 0x25, 0x573B5EEC},  // Westmere
      {"GenuineIntel", 6, 0x2C, 0x573B5EEC},
      {"GenuineIntel", 6, 0x2F, 0x573B5EEC},
      {"GenuineIntel", 6, 0x2A, 0x5490B78C},  // Sandy Bridge
      {"GenuineIntel", 6, 0x2D, 0x5490B78C},
      {"GenuineIntel", 6, 0x3A, 0x1F65E835},  // Ivy Bridge
      {"GenuineIntel", 6, 0x3E, 0x1F65E835},
      {"GenuineIntel", 6, 0x3C, 0x10B282DC},  // Haswell
      {"GenuineIntel", 6, 0x3F, 0x10B282DC},
      {"GenuineIntel", 6, 0x45, 0x10B282DC},
      {"GenuineIntel", 6, 0x46, 0x10B282DC},
      {"GenuineIntel", 6, 0x3D, 0x582ED09C},  // Broadwell
      {"GenuineIntel", 6, 0x47, 0x582ED09C},
      {"GenuineIntel", 6, 0x4F, 0x582ED09C},
      {"GenuineIntel", 6, 0x56, 0x582ED09C},
      {"GenuineIntel", 6, 0x4E, 0x37FC219F},  // Skylake
      {"GenuineIntel", 6, 0x5E, 0x37FC219F},
      {"GenuineIntel", 6, 0x55, 0x37FC219F},
      {"GenuineIntel", 6, 0x8E, 0x0F817246},  // Kaby Lake
      {"GenuineIntel", 6, 0x9E, 0x0F817246},
      {"GenuineIntel", 6, 0x7D, 0x38435547},  // Ice Lake
      {"GenuineIntel", 6, 0x7E, 0x38435547},
      {"GenuineIntel", 6, 0xA5, 0x1CF8A03E},  // Comet Lake
      {"GenuineIntel", 6, 0xA6, 0x1CF8A03E},
      {"GenuineIntel", 6, 0x1C, 0},           // unknown model (Atom)
      {"GenuineIntel", 6, 0x00, 0},
      {"GenuineIntel", 15, 0x02, 0},          // another family
      {"GenuineIntel", 15, 0x3A, 0},
      {"AuthenticAMD", 6, 0x3A, 0},           // another vendor, even with an Intel model number
      {"genuineintel", 6, 0x3A, 0},           // vendor must match exactly
      {"", 6, 0x3A, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.vendor << " family " << c.family << " model 0x" << std::hex << c.model);
    EXPECT_EQ(CpuFamilyFor(c.vendor, c.family, c.model), c.expected);
  }
}

// For 0x000306A9, bits 8-11 give family 6, bits 4-7 give model 0xA, and the extended model in bits
// 16-19, 3, sits above it to make 0x3A. For 0x00800F11, base family 0xF plus extended family 8
// from bits 20-27 gives 0x17.
TEST(CpuFamilyTest, DecodesLeaf1Signature) {
  const struct {
    uint32_t eax;
    unsigned family;
    unsigned model;
  } cases[] = {
      {0x000306A9, 6, 0x3A},     // Ivy Bridge: extended model adds 0x30
      {0x000906EA, 6, 0x9E},     // Coffee Lake stepping, Kaby Lake model number
      {0x000006E8, 6, 0x0E},     // Yonah: no extended model
      {0x00000F29, 15, 0x02},    // Pentium 4: base family 0xF, extended family 0
      {0x00020F32, 15, 0x23},    // family 0xF also takes the extended model
      {0x00800F11, 0x17, 0x01},  // AMD Zen: extended family added to 0xF
      {0x00A20F10, 0x19, 0x21},
      {0x000305A2, 5, 0x0A},     // family 5: extended model ignored
      {0x0FF00000, 0, 0},        // extended family counts only with base family 0xF
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "eax 0x" << std::hex << c.eax);
    const CpuSignature sig = DecodeCpuSignature(c.eax);
    EXPECT_EQ(sig.family, c.family);
    EXPECT_EQ(sig.model, c.model);
  }
}

// A profile value is taken when it is a decimal or hex number that fits in 32 bits. 0x100000000, a
// negative number or a word falls back to the CPU's own value, recorded with an empty profile.
TEST(CpuFamilyTest, ProfileValueWinsWhenItFitsIn32Bits) {
  {
    ScopedProfile profile("cpufamily = 0x1F65E835");
    EXPECT_EQ(CpuFamily(), 0x1F65E835u);
  }
  {
    ScopedProfile profile("cpufamily = 4294967295");
    EXPECT_EQ(CpuFamily(), 0xFFFFFFFFu);
  }
  std::optional<uint32_t> fromCpu;
  {
    ScopedProfile profile("");
    fromCpu = CpuFamily();
  }
#if defined(__x86_64__) || defined(__i386__)
  // Only on x86 must the CPU's own answer exist. Elsewhere it may be nullopt, and a bad profile
  // value must then give nullopt too.
  EXPECT_TRUE(fromCpu.has_value());
#endif
  for (const char* bad : {"cpufamily = 0x100000000", "cpufamily = -1", "cpufamily = ivybridge"}) {
    SCOPED_TRACE(bad);
    ScopedProfile profile(bad);
    EXPECT_EQ(CpuFamily(), fromCpu);
  }
}

// 0x1F65E835 comes back lowest byte first. Names must match hw.cpufamily exactly.
TEST(SysctlTest, CpuFamilyIsFourLittleEndianBytes) {
  ScopedProfile profile("cpufamily = 0x1F65E835");
  EXPECT_EQ(SysctlBytes("hw.cpufamily"), (std::vector<uint8_t>{0x35, 0xE8, 0x65, 0x1F}));
  for (const char* name : {"hw.cpufrequency", "HW.CPUFAMILY", "hw.cpufamily ", "", "hw"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(SysctlBytes(name), std::nullopt);
  }
}

TEST(HardwareTest, ProfileAnswersHardwareQuestions) {
  ScopedProfile profile(
      "model = MacBookPro10,1\ncpu_hz = 2.6e9\nram_bytes = 17179869184\nvram_bytes = 0x40000000\n");
  EXPECT_EQ(ModelIdentifier(), "MacBookPro10,1");
  EXPECT_DOUBLE_EQ(CpuSpeedHz(), 2.6e9);
  EXPECT_DOUBLE_EQ(PhysicalRamBytes(), 17179869184.0);
  EXPECT_EQ(VideoRamBytes(), 0x40000000);
}

// An unusable ram or vram value must give the same numbers as an empty profile.
TEST(HardwareTest, UnusableProfileValuesFallBackToThisMachine) {
  double ram = 0;
  int64_t vram = 0;
  {
    ScopedProfile profile("");
    ram = PhysicalRamBytes();
    vram = VideoRamBytes();
    EXPECT_GT(ram, 0);
    EXPECT_GE(vram, 0);
    EXPECT_GE(CpuSpeedHz(), 0);
  }
  ScopedProfile profile("ram_bytes = lots\nvram_bytes = -1\n");
  EXPECT_EQ(PhysicalRamBytes(), ram);
  EXPECT_EQ(VideoRamBytes(), vram);
}

// cpufreq holds kHz, so 2400000 gives 2.4e9 Hz. A missing, non-numeric or zero value falls through
// to cpuinfo, whose first "cpu MHz" line, 1800.500, gives 1.8005e9. A bad first entry gives 0,
// even with a good second one.
TEST(HardwareTest, CpuSpeedFromCpufreqThenCpuinfo) {
  TempDir dir;
  const std::string cpuinfo = "processor\t: 0\nmodel name\t: Example CPU\ncpu MHz\t\t: 1800.500\n\n"
                              "processor\t: 1\ncpu MHz\t\t: 3000.000\n";
  WriteFile(dir / "max_ok", "2400000\n");
  WriteFile(dir / "max_bad", "fast\n");
  WriteFile(dir / "max_zero", "0\n");
  WriteFile(dir / "cpuinfo", cpuinfo);
  WriteFile(dir / "cpuinfo_bad_first", "cpu MHz\t\t: ???\ncpu MHz\t\t: 3000.000\n");
  WriteFile(dir / "cpuinfo_none", "processor\t: 0\n");

  const struct {
    const char* maxFreq;
    const char* cpuinfo;
    double expected;
  } cases[] = {
      {"max_ok", "cpuinfo", 2.4e9},          // cpufreq (kHz) first
      {"missing", "cpuinfo", 1.8005e9},      // then the first "cpu MHz"
      {"max_bad", "cpuinfo", 1.8005e9},
      {"max_zero", "cpuinfo", 1.8005e9},
      {"missing", "cpuinfo_bad_first", 0},   // only the first entry counts
      {"missing", "cpuinfo_none", 0},
      {"missing", "missing", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.maxFreq << " / " << c.cpuinfo);
    EXPECT_DOUBLE_EQ(CpuSpeedHzFromFiles(dir / c.maxFreq, dir / c.cpuinfo), c.expected);
  }
}

// Writes /sys/class/drm-like card entries into a scratch folder.
class VideoRamTest : public ::testing::Test {
 protected:
  // Writes class, resource and, if given, mem_info_vram_total under drm_/name/device.
  void Card(const std::string& name, const std::string& cls, const std::string& resource,
            const std::optional<std::string>& vramTotal = std::nullopt) {
    WriteFile(drm_ / (name + "/device/class"), cls + "\n");
    WriteFile(drm_ / (name + "/device/resource"), resource);
    if (vramTotal) WriteFile(drm_ / (name + "/device/mem_info_vram_total"), *vramTotal + "\n");
  }
  int64_t Vram() { return VideoRamBytesFromDrm(drm_.path()); }

  static constexpr const char* kNoBar = "0x0000000000000000 0x0000000000000000 0x0000000000000000\n";
  TempDir drm_;
};

// A region's size is end minus start plus one: 0xe0000000 to 0xe0ffffff is 16 MiB. This
// prefetchable region wins over the larger 32 MiB one.
TEST_F(VideoRamTest, PrefersPrefetchableBar) {
  Card("card0", "0x030000",
       "0x00000000f0000000 0x00000000f1ffffff 0x0000000000040200\n"   // 32 MiB, not prefetchable
       "0x00000000e0000000 0x00000000e0ffffff 0x000000000014220c\n"   // 16 MiB, prefetchable
       "0x000000000000e000 0x000000000000e0ff 0x0000000000040101\n"); // I/O ports
  EXPECT_EQ(Vram(), 16 << 20);
}

// With no prefetchable region, the largest memory region counts. I/O port ranges, an end before
// its start, a zero start, lines without flags and unparsable lines are all skipped, leaving the
// 16 MiB region.
TEST_F(VideoRamTest, FallsBackToLargestMemoryBarIgnoringIoPortsAndJunk) {
  Card("card0", "0x030000",
       std::string(kNoBar) +
           "0x0000000000001000 0xffffffffffffffff 0x0000000000040101\n"  // huge, but I/O ports
           "0x00000000fd000000 0x00000000fdffffff 0x0000000000040200\n"  // 16 MiB memory
           "0x00000000fc000000 0x00000000fbffffff 0x0000000000040200\n"  // end before start
           "0x0000000000000000 0x00000000ffffffff 0x0000000000042208\n"  // start 0: unassigned
           "0xzz 0x10 0x2200\n"
           "0x00000000a0000000 0x00000000bfffffff\n"                     // no flags
           "garbage\n");
  EXPECT_EQ(Vram(), 16 << 20);
}

// A readable mem_info_vram_total of 8589934592, or 8 GiB, wins over the card's 256 MiB region.
TEST_F(VideoRamTest, AmdgpuVramTotalWins) {
  Card("card0", "0x030000", "0x00000000e0000000 0x00000000efffffff 0x000000000014220c\n", "8589934592");
  EXPECT_EQ(Vram(), int64_t{8} << 30);
}

// The largest usable card counts, card1 at 256 MiB. Class 0x048000, an unparsable class and the
// entry card0-HDMI-A-1 are skipped despite larger regions.
TEST_F(VideoRamTest, LargestDisplayCardCountsOthersIgnored) {
  Card("card0", "0x030000", "0x00000000e0000000 0x00000000e0ffffff 0x000000000014220c\n");  // 16 MiB
  Card("card1", "0x038000", "0x0000006000000000 0x000000600fffffff 0x000000000014220c\n");  // 256 MiB, display
  Card("card2", "0x048000", "0x0000007000000000 0x00000070ffffffff 0x000000000014220c\n");  // not display
  Card("card0-HDMI-A-1", "0x030000", "0x0000008000000000 0x00000080ffffffff 0x000000000014220c\n");
  Card("card3", "garbage", "0x0000009000000000 0x00000090ffffffff 0x000000000014220c\n");
  Card("card4", "0x030000", "", "not-a-number");  // unusable amdgpu value and no BARs
  EXPECT_EQ(Vram(), 256 << 20);
}

// An empty folder, a card with no usable region and a missing folder all give 0.
TEST_F(VideoRamTest, NothingUsableGivesZero) {
  EXPECT_EQ(Vram(), 0);  // empty folder
  Card("card0", "0x030000", kNoBar);
  EXPECT_EQ(Vram(), 0);
  EXPECT_EQ(VideoRamBytesFromDrm(drm_ / "missing"), 0);
}

}  // namespace
}  // namespace machine
