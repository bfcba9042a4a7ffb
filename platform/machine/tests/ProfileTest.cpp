/*
 * Checks how a profile describing a Mac is read from key = value text and files. The tests look at
 * what Get, GetInt, GetDouble and the range-checked Accepted readers give back. Load writes one
 * log line for a file it cannot read and one per rejected value, with control characters escaped
 * by EscapedForLog. CapturedLog collects those lines through SetLogForTesting. The rest checks the
 * boot volume: the root read from MACSIM_ROOT, and why a path cannot serve as one.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>

#include "TestSupport.h"

namespace machine {
namespace {

using testing::ScopedEnv;
using testing::TempDir;
using testing::WriteFile;

// One parsing case: the expected raw text and its integer and double readings for key. nullopt
// means the key is absent or the text does not read as that kind.
struct ParseCase {
  const char* label;
  const char* text;
  const char* key;
  std::optional<std::string> value;
  std::optional<int64_t> asInt;
  std::optional<double> asDouble;
};

// Examples: "0x1f65e835" reads as the integer 0x1F65E835 and the double 526772277.0.
// "9223372036854775808" is one above the int64 maximum, so GetInt fails while GetDouble still
// gives 9.223372036854775808e18. Hex too large for 64 bits fails both, and "2.4e9" is a double
// only.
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
  // The same text is read three ways for each case, so a value can be present as text yet refused
  // as a number.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const Profile p = Profile::FromText(c.text);
    EXPECT_EQ(p.Get(c.key), c.value);
    EXPECT_EQ(p.GetInt(c.key), c.asInt);
    EXPECT_EQ(p.GetDouble(c.key), c.asDouble);
  }
}

// Only a regular file of acceptable size is read. A missing path, an empty path, a folder, a FIFO
// and an oversized file all give an empty profile.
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

  // More than 2 MiB, above the 1048576-byte limit that Load's message names, even though the first
  // line is valid.
  WriteFile(dir / "huge.txt", "model = Big\n" + std::string(2 * 1024 * 1024, '#'));
  EXPECT_TRUE(Profile::FromFile(dir / "huge.txt").Empty());
}

// Captures the platform's log lines for the life of the object.
class CapturedLog {
 public:
  // The installed callback holds this, so copies are deleted, and the destructor removes the
  // callback before the object goes.
  CapturedLog() {
    SetLogForTesting([this](const std::string& line) { lines_.push_back(line); });
  }
  ~CapturedLog() { SetLogForTesting(nullptr); }
  CapturedLog(const CapturedLog&) = delete;
  CapturedLog& operator=(const CapturedLog&) = delete;
  const std::vector<std::string>& lines() const { return lines_; }

 private:
  std::vector<std::string> lines_;
};

// A described Mac that cannot be read is no described Mac at all: one line says which file and why.
TEST(ProfileTest, LoadSaysWhyTheFileCannotBeRead) {
  // Each case must produce exactly one line, "MACSIM_MACHINE: <path> <why>; this machine is
  // examined instead". A missing file gives the system's error text, while a folder and an
  // oversized file give the platform's own words.
  TempDir dir;
  WriteFile(dir / "huge.txt", "model = Big\n" + std::string(2 * 1024 * 1024, '#'));
  const struct {
    std::string path;
    const char* why;
  } cases[] = {
      {dir / "missing.txt", "No such file or directory"},
      {dir.path(), "is a folder"},
      {dir / "huge.txt", "is larger than 1048576 bytes"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    CapturedLog log;
    EXPECT_TRUE(Profile::Load(c.path).Empty());
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0], "MACSIM_MACHINE: " + c.path + " " + c.why + "; this machine is examined instead");
  }
}

// Each rejected value gets one line naming the key and why, and reads as if it were absent; accepted values, model
// and unknown keys say nothing.
TEST(ProfileTest, LoadSaysWhichValuesAreRejected) {
  TempDir dir;
  // Seven keys hold unusable values. model accepts any text, and an unknown key is not checked, so
  // neither logs anything even with "-1".
  WriteFile(dir / "mac.txt",
            "model = Anything at all, -1\n"
            "cpu_hz = fast\n"
            "ram_bytes = -4294967296\n"
            "vram_bytes = 1.5\n"
            "disk_total_kb = 99999999999999999999\n"
            "disk_free_kb = 1000\n"
            "cpufamily = 0x1FFFFFFFF\n"
            "opencl_gpus = 65\n"
            "os_version = ten\n"
            "favourite_colour = -1\n");
  CapturedLog log;
  const Profile p = Profile::Load(dir / "mac.txt");
  // The lines come sorted by key, not in the file's order. cpufamily, fifth in the file, is second
  // here.
  const std::vector<std::string> expected = {
      "MACSIM_MACHINE: cpu_hz = fast is not a number; this machine's value is used",
      "MACSIM_MACHINE: cpufamily = 0x1FFFFFFFF does not fit in 32 bits; this machine's value is used",
      "MACSIM_MACHINE: disk_total_kb = 99999999999999999999 is too large; this machine's value is used",
      "MACSIM_MACHINE: opencl_gpus = 65 is above 64; this machine's value is used",
      "MACSIM_MACHINE: os_version = ten is not a version such as 10.7.4; this machine's value is used",
      "MACSIM_MACHINE: ram_bytes = -4294967296 is negative; this machine's value is used",
      "MACSIM_MACHINE: vram_bytes = 1.5 is not a whole number; this machine's value is used",
  };
  EXPECT_EQ(log.lines(), expected);
  // A rejected value reads as absent from both Accepted readers, so the machine's own value is
  // used instead.
  for (const char* key : {"cpu_hz", "ram_bytes", "vram_bytes", "disk_total_kb", "cpufamily", "opencl_gpus"}) {
    EXPECT_EQ(p.AcceptedInt(key), std::nullopt) << key;
    EXPECT_EQ(p.AcceptedDouble(key), std::nullopt) << key;
  }
  // A valid neighbour is unaffected by the rejections around it.
  EXPECT_EQ(p.AcceptedInt("disk_free_kb"), 1000);
  EXPECT_EQ(p.Get("model"), "Anything at all, -1");

  // Long values are cut in the log line.
  WriteFile(dir / "long.txt", "cpu_hz = " + std::string(100000, 'x') + "\n");
  CapturedLog longLog;
  Profile::Load(dir / "long.txt");
  ASSERT_EQ(longLog.lines().size(), 1u);
  // A 100000-character value shows only its first 64 characters, followed by "...".
  EXPECT_EQ(longLog.lines()[0],
            "MACSIM_MACHINE: cpu_hz = " + std::string(64, 'x') + "... is not a number; this machine's value is used");
}

// Log lines show control characters escaped: none can change a terminal or end the line early, and a NUL no longer
// cuts off what follows it. Well-formed UTF-8 stays as it is; the backslash is escaped too, so escapes read one way.
TEST(ProfileTest, LogLinesShowControlCharactersEscaped) {
  // C0 controls and DEL become \xHH in upper-case hex, while \n, \r and \t become letter escapes.
  // A backslash doubles, so "C:\x1B" stays distinguishable from a real ESC. C1 controls encoded as
  // UTF-8 (U+009B, U+0085) are escaped byte by byte, but U+00A0 is kept. Latin-1 bytes, truncated,
  // overlong and surrogate sequences are escaped byte by byte.
  const struct {
    std::string text;
    const char* shown;
  } cases[] = {
      {"Mac Modell: MacBookPro8,1", "Mac Modell: MacBookPro8,1"},
      {"Größe: ÄÖÜ äöü ß – € 😀", "Größe: ÄÖÜ äöü ß – € 😀"},
      {"red \x1b[31mtext\x1b[0m", "red \\x1B[31mtext\\x1B[0m"},
      {std::string("before\0after", 12), "before\\x00after"},
      {"one\ntwo\rthree\tfour", "one\\ntwo\\rthree\\tfour"},
      {"bell \a, backspace \b, delete \x7f", "bell \\x07, backspace \\x08, delete \\x7F"},
      {"C:\\x1B is text", "C:\\\\x1B is text"},
      {"C1 \xc2\x9b" "31m, NEL \xc2\x85, no-break space \xc2\xa0", "C1 \\xC2\\x9B31m, NEL \\xC2\\x85, no-break space \xc2\xa0"},
      {"latin-1 \xe4, cut \xc3, overlong \xc0\xaf, surrogate \xed\xa0\x80",
       "latin-1 \\xE4, cut \\xC3, overlong \\xC0\\xAF, surrogate \\xED\\xA0\\x80"},
      {"end \xe2\x82", "end \\xE2\\x82"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    EXPECT_EQ(EscapedForLog(c.text), c.shown);
  }

  // A NUL in a described Mac's value: the reason still follows it on the line.
  TempDir dir;
  using namespace std::string_literals;
  // The s literal keeps the NUL inside the file. Only cpu_hz is rejected and logged with the NUL
  // escaped, while the model value with a terminal title sequence logs nothing, since model is not
  // checked.
  WriteFile(dir / "mac.txt", "cpu_hz = 2\0GHz\nmodel = \x1b]0;title\a\n"s);
  CapturedLog log;
  Profile::Load(dir / "mac.txt");
  EXPECT_EQ(log.lines(),
            std::vector<std::string>{"MACSIM_MACHINE: cpu_hz = 2\\x00GHz is not a number; this machine's value is used"});
}

// A boot volume that is not there, or is no folder, says why; a folder, or a link to one, is a volume.
TEST(ProfileTest, BootVolumeProblemSaysWhyAFolderCannotBeTheVolume) {
  // The result is nullopt for a usable folder, or for a link to one. A missing path and a path
  // below a file give the system's error text, while a plain file gives the platform's own words.
  TempDir dir;
  WriteFile(dir / "file", "not a folder");
  std::filesystem::create_directory(dir / "folder");
  std::filesystem::create_directory_symlink(dir / "folder", dir / "link");
  const struct {
    std::string root;
    std::optional<std::string> why;
  } cases[] = {
      {dir / "missing", "No such file or directory"},
      {dir / "file", "is not a folder"},
      {dir / "file/below", "Not a directory"},
      {dir / "folder", std::nullopt},
      {dir / "link", std::nullopt},
      {"/", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.root);
    EXPECT_EQ(BootVolumeProblem(c.root), c.why);
  }
}

// Ranges shown: cpu_hz must not be negative but may be fractional. cpufamily must fit in 32
// unsigned bits, so 4294967296 is refused. opencl_gpus runs from 0 to 64. vram_bytes must be
// written as a whole number, so 5e8 is refused although its value is whole.
TEST(ProfileTest, AcceptedValuesKeepToTheirRanges) {
  const struct {
    const char* line;
    std::optional<double> accepted;
  } cases[] = {
      {"cpu_hz = 2.4e9", 2.4e9}, {"cpu_hz = 0", 0.0},       {"cpu_hz = -1", std::nullopt},
      {"cpufamily = 0xFFFFFFFF", 4294967295.0},             {"cpufamily = 4294967296", std::nullopt},
      {"opencl_gpus = 64", 64.0}, {"opencl_gpus = 0", 0.0}, {"opencl_gpus = -1", std::nullopt},
      {"vram_bytes = 0x20000000", 536870912.0},             {"vram_bytes = 5e8", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const Profile p = Profile::FromText(c.line);
    const std::string line = c.line;
    // The key is the text before the first space, "cpu_hz" for "cpu_hz = 2.4e9".
    const std::string key = line.substr(0, line.find(' '));
    EXPECT_EQ(p.AcceptedDouble(key), c.accepted);
  }
}

// A reference taken from Current before a replacement still reads the old profile afterwards.
// Passing nullopt makes Current a different object from the test profiles.
TEST(ProfileTest, TestProfileReplacesCurrentAndKeepsOldReferencesValid) {
  SetProfileForTesting(Profile::FromText("model = First"));
  const Profile& first = Profile::Current();
  SetProfileForTesting(Profile::FromText("model = Second"));
  EXPECT_EQ(Profile::Current().Get("model"), "Second");
  EXPECT_EQ(first.Get("model"), "First");
  SetProfileForTesting(std::nullopt);
  EXPECT_NE(&Profile::Current(), &first);
}

// An unset or empty MACSIM_ROOT gives "/". Trailing slashes are trimmed, but a path of only
// slashes stays "/", and "/tmp/mac//" becomes "/tmp/mac".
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
