#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>

#include "TestSupport.h"

namespace machine {
namespace {

using testing::ScopedEnv;
using testing::TempDir;
using testing::WriteFile;

struct ParseCase {
  const char* label;
  const char* text;
  const char* key;
  std::optional<std::string> value;
  std::optional<int64_t> asInt;
  std::optional<double> asDouble;
};

TEST(ProfileTest, ParsesKeysAndNumbers) {
  const std::optional<std::string> none;
  const ParseCase cases[] = {
      {"plain", "model = MacBookPro9,2", "model", "MacBookPro9,2", std::nullopt, std::nullopt},
      {"spaces and tabs trimmed", " \t cpu_hz \t=   2400000000  \t", "cpu_hz", "2400000000", 2400000000, 2.4e9},
      {"CRLF line ends", "model = iMac13,2\r\nram_bytes = 8\r\n", "ram_bytes", "8", 8, 8.0},
      {"comment line", "# model = Commented\n", "model", none, std::nullopt, std::nullopt},
      {"indented comment", "   # model = Commented\nos_version = 10.7.4", "model", none, std::nullopt, std::nullopt},
      {"blank lines around", "\n\n  \nos_version = 10.7.4\n\n", "os_version", "10.7.4", std::nullopt, std::nullopt},
      {"lower hex", "cpufamily = 0x1f65e835", "cpufamily", "0x1f65e835", 0x1F65E835, 526772277.0},
      {"upper hex", "cpufamily = 0XFFFFFFFF", "cpufamily", "0XFFFFFFFF", 0xFFFFFFFF, 4294967295.0},
      {"bare 0x", "vram_bytes = 0x", "vram_bytes", "0x", std::nullopt, std::nullopt},
      {"signed hex", "vram_bytes = -0x10", "vram_bytes", "-0x10", std::nullopt, std::nullopt},
      {"sign after 0x", "vram_bytes = 0x-10", "vram_bytes", "0x-10", std::nullopt, std::nullopt},
      {"negative decimal", "n = -5", "n", "-5", -5, -5.0},
      {"plus sign", "n = +7", "n", "+7", 7, 7.0},
      {"two signs", "n = +-7", "n", "+-7", std::nullopt, std::nullopt},
      {"trailing garbage", "ram_bytes = 12abc", "ram_bytes", "12abc", std::nullopt, std::nullopt},
      {"inner space", "ram_bytes = 12 34", "ram_bytes", "12 34", std::nullopt, std::nullopt},
      {"int64 overflow", "n = 9223372036854775808", "n", "9223372036854775808", std::nullopt, 9223372036854775808.0},
      {"hex overflow", "n = 0x10000000000000000", "n", "0x10000000000000000", std::nullopt, std::nullopt},
      {"exponent", "cpu_hz = 2.4e9", "cpu_hz", "2.4e9", std::nullopt, 2.4e9},
      {"fraction", "cpu_hz = 1.5", "cpu_hz", "1.5", std::nullopt, 1.5},
      {"nan rejected", "cpu_hz = nan", "cpu_hz", "nan", std::nullopt, std::nullopt},
      {"inf rejected", "cpu_hz = inf", "cpu_hz", "inf", std::nullopt, std::nullopt},
      {"split at first '='", "model = a = b", "model", "a = b", std::nullopt, std::nullopt},
      {"empty value kept", "model =", "model", "", std::nullopt, std::nullopt},
      {"last duplicate wins", "n = 1\nn = 2", "n", "2", 2, 2.0},
      {"line without '='", "model MacPro5,1", "model", none, std::nullopt, std::nullopt},
      {"empty key ignored", " = 5", "", none, std::nullopt, std::nullopt},
      {"unknown key kept", "favourite_colour = teal", "favourite_colour", "teal", std::nullopt, std::nullopt},
      {"keys are case-sensitive", "Model = X", "model", none, std::nullopt, std::nullopt},
      {"no final newline", "a = 1\nb = 2", "b", "2", 2, 2.0},
      {"empty text", "", "model", none, std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const Profile p = Profile::FromText(c.text);
    EXPECT_EQ(p.Get(c.key), c.value);
    EXPECT_EQ(p.GetInt(c.key), c.asInt);
    EXPECT_EQ(p.GetDouble(c.key), c.asDouble);
  }
}

TEST(ProfileTest, FromFileReadsRegularFilesOnly) {
  TempDir dir;
  WriteFile(dir / "mac.txt", "# a described Mac\nmodel = Macmini6,2\ncpufamily = 0x1F65E835\n");
  const Profile p = Profile::FromFile(dir / "mac.txt");
  EXPECT_EQ(p.Get("model"), "Macmini6,2");
  EXPECT_EQ(p.GetInt("cpufamily"), 0x1F65E835);

  EXPECT_TRUE(Profile::FromFile(dir / "missing.txt").Empty());
  EXPECT_TRUE(Profile::FromFile("").Empty());
  EXPECT_TRUE(Profile::FromFile(dir.path()).Empty());  // a folder

  // A FIFO with no writer would block a plain open/read; it must be refused at once.
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  EXPECT_TRUE(Profile::FromFile(dir / "fifo").Empty());

  WriteFile(dir / "huge.txt", "model = Big\n" + std::string(2 * 1024 * 1024, '#'));
  EXPECT_TRUE(Profile::FromFile(dir / "huge.txt").Empty());
}

TEST(ProfileTest, TestProfileReplacesCurrentAndKeepsOldReferencesValid) {
  SetProfileForTesting(Profile::FromText("model = First"));
  const Profile& first = Profile::Current();
  SetProfileForTesting(Profile::FromText("model = Second"));
  EXPECT_EQ(Profile::Current().Get("model"), "Second");
  EXPECT_EQ(first.Get("model"), "First");
  SetProfileForTesting(std::nullopt);
  EXPECT_NE(&Profile::Current(), &first);
}

TEST(ProfileTest, BootVolumeRoot) {
  const struct {
    std::optional<std::string> env;
    const char* expected;
  } cases[] = {
      {std::nullopt, "/"}, {"", "/"}, {"/", "/"}, {"///", "/"}, {"/tmp/mac", "/tmp/mac"}, {"/tmp/mac//", "/tmp/mac"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.env.value_or("<unset>"));
    ScopedEnv env("MACSIM_ROOT", c.env);
    EXPECT_EQ(BootVolumeRoot(), c.expected);
  }
}

}  // namespace
}  // namespace machine
