// The whole road for two described Macs: the bundle's own plug-ins answer from a machine
// description and a boot volume, and the main window shows the nine rows for that Mac.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "PlistSupport.h"
#include "TestSupport.h"
#include "app/Startup.h"
#include "checks/Rows.h"
#include "framework/Testing.h"
#include "kit/Binding.h"
#include "machine/Machine.h"
#include "support/ProgramEnvironment.h"
#include "support/ProgramState.h"
#include "support/WindowDump.h"

namespace ft = fw::testing;
using fw::Ref;
using machine::testing::ScopedEnv;
using machine::testing::TempDir;
using machine::testing::WriteFile;

namespace {

const std::string kMacs = WENDRIK_SOURCE_DIR "/tests/fixtures/macs/";

// A boot volume, with or without the App Store application.
void MakeVolume(const TempDir& volume, bool appStore) {
  std::filesystem::create_directories(volume / "Applications/Utilities");
  if (!appStore) return;
  WriteFile(volume / "Applications/App Store.app/Contents/Info.plist",
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
            "<key>CFBundleIdentifier</key><string>com.apple.appstore</string>"
            "<key>CFBundleName</key><string>App Store</string></dict></plist>\n");
}

struct Mac {
  const char* file;
  bool appStore;
  const char* locale;
  std::vector<std::string> rows;  // screen order: model, CPU, RAM, disk, VRAM, OpenCL, 64-bit, OS, App Store
  const char* logged;
};

const Mac kMacBookPro{"MacBookPro8-1.machine", true, "en_US",
                      {"MacBookPro8,1 / green", "Intel 2.3 GHz / green", "4.0 GB / green", "500/123 GB / green",
                       "512 MB / green", "Ja / green", "Ja / green", "10.7.4 / green", "Installiert / green"},
                      "Mac Modell: MacBookPro8,1"};
const Mac kMacBookProGerman{"MacBookPro8-1.machine", true, "de_DE",
                            {"MacBookPro8,1 / green", "Intel 2,3 GHz / green", "4,0 GB / green", "500/123 GB / green",
                             "512 MB / green", "Ja / green", "Ja / green", "10.7.4 / green", "Installiert / green"},
                            "Mac Modell: MacBookPro8,1"};
const Mac kMacBook{"MacBook2-1.machine", false, "en_US",
                   {"MacBook2,1 / red", "Intel 1.8 GHz / green", "1024 MB / red", "80/15 GB / yellow", "64 MB / yellow",
                    "Nein / yellow", "Ja / green", "10.6.5 / yellow", "Fehlt / red"},
                   "Mac Modell: MacBook2,1"};

void PrintTo(const Mac& mac, std::ostream* out) { *out << mac.file << " in " << mac.locale; }

class DescribedMacsTest : public ::testing::TestWithParam<Mac> {
 protected:
  static void SetUpTestSuite() { ASSERT_GE(kit::LoadPlugIns(WENDRIK_BUNDLE "/Contents/PlugIns"), 3); }
  void SetUp() override {
    StartProgramState();
    kit::UnbindAll();
    kit::BindAll(ProgramKitOperations());
  }
  void TearDown() override { ResetProgramState(); }
};

}  // namespace

TEST_P(DescribedMacsTest, TheMainWindowShowsTheDescribedMac) {
  const Mac& mac = GetParam();
  TempDir volume;
  MakeVolume(volume, mac.appStore);
  ScopedEnv root("MACSIM_ROOT", volume.path());
  machine::SetProfileForTesting(machine::Profile::FromFile(kMacs + mac.file));
  ft::SetLocale(mac.locale);

  Ref<MainWindow> w = MainWindow::Instance();
  EXPECT_EQ(Rows(*w), mac.rows);
  EXPECT_EQ(ft::LoggedLines(), std::vector<std::string>{mac.logged});
}

INSTANTIATE_TEST_SUITE_P(Macs, DescribedMacsTest, ::testing::Values(kMacBookPro, kMacBookProGerman, kMacBook),
                         [](const ::testing::TestParamInfo<Mac>& info) {
                           return std::string(info.param.rows[0].substr(0, info.param.rows[0].find(','))) +
                                  (std::string(info.param.locale) == "de_DE" ? "German" : "");
                         });

namespace {

// The bundle's executable, started with extra environment; its standard error is read as it comes.
// Whatever waits does so for a minute at most: a hang, not a speed limit.
class BundleProcess {
 public:
  explicit BundleProcess(const std::vector<std::string>& extraEnv) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);

    std::vector<std::string> added = {"LC_ALL"};  // the locale is the test's to give
    added.insert(added.end(), extraEnv.begin(), extraEnv.end());
    std::vector<std::string> env = ProgramEnvironment(added);
    std::vector<char*> envp = SpawnEnvironment(env);
    std::string program = WENDRIK_BUNDLE "/Contents/MacOS/Wendrik";
    char* argv[] = {program.data(), nullptr};

    int rc = posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    if (rc != 0) {
      close(pipeFds[0]);
      pid_ = 0;
      output_ = "spawn failed";
      return;
    }
    errors_ = pipeFds[0];
  }
  ~BundleProcess() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (errors_ >= 0) close(errors_);
  }
  BundleProcess(const BundleProcess&) = delete;
  BundleProcess& operator=(const BundleProcess&) = delete;

  // Reads standard error until a whole line holding `wanted` has come; false when the program
  // ended or the time ran out first.
  bool WaitForLine(const std::string& wanted) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline) {
      size_t at = output_.find(wanted);
      if (at != std::string::npos && output_.find('\n', at) != std::string::npos) return true;
      if (!ReadSome(200)) return false;
    }
    return false;
  }
  // Waits until `ready` holds, reading standard error meanwhile.
  bool WaitUntil(const std::function<bool()>& ready) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!ready()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      ReadSome(20);
    }
    return true;
  }
  void Signal(int signal) {
    if (pid_ > 0) kill(pid_, signal);
  }
  // Waits for the program to end: its exit code, or -1 when a signal ended it or time ran out.
  int Wait() {
    int status = 0;
    if (pid_ <= 0 || !WaitUntil([&] { return waitpid(pid_, &status, WNOHANG) == pid_; })) return -1;
    pid_ = 0;
    while (ReadSome(0)) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  const std::string& Output() const { return output_; }

 private:
  // Reads what standard error has, waiting up to `ms`; false once it has ended.
  bool ReadSome(int ms) {
    if (errors_ < 0) return false;
    pollfd p{errors_, POLLIN, 0};
    if (poll(&p, 1, ms) <= 0) return true;
    char buffer[4096];
    ssize_t n = read(errors_, buffer, sizeof buffer);
    if (n <= 0) {
      close(errors_);
      errors_ = -1;
      return false;
    }
    output_.append(buffer, static_cast<size_t>(n));
    return true;
  }

  pid_t pid_ = 0;
  int errors_ = -1;
  std::string output_;
};

// Starts the bundle's executable with extra environment; answers its stderr once the line with
// `wanted` has appeared (or the program has ended), then ends the program.
std::string RunBundleUntilLogged(const std::vector<std::string>& extraEnv, const std::string& wanted) {
  BundleProcess program(extraEnv);
  program.WaitForLine(wanted);
  program.Signal(SIGTERM);
  program.Wait();
  return program.Output();
}

std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

// The bundle itself: its plug-ins load, every operation binds, and the checks read the Mac named
// by MACSIM_MACHINE.
TEST(DescribedMacBundleTest, TheBundleExaminesTheMacItIsToldAbout) {
  for (const char* file : {"MacBookPro8-1.machine", "MacBook2-1.machine"}) {
    SCOPED_TRACE(file);
    TempDir volume;
    MakeVolume(volume, true);
    machine::Profile mac = machine::Profile::FromFile(kMacs + file);
    std::string line = "Mac Modell: " + mac.Get("model").value_or("?");
    std::string err = RunBundleUntilLogged({"MACSIM_MACHINE=" + kMacs + file, "MACSIM_ROOT=" + volume.path()}, line);
    EXPECT_NE(err.find(line + "\n"), std::string::npos) << err;
    EXPECT_EQ(err.find("Kit plug-in"), std::string::npos) << err;
    EXPECT_EQ(err.find("Unhandled"), std::string::npos) << err;
  }
}

// FW_WINDOW_DUMP through the real bundle: the main window of a described Mac, written on SIGUSR1
// and again when the session ends the program, which quits as its Quit menu item would.
TEST(DescribedMacBundleTest, TheOpenWindowsAreDumpedOnRequestAndWhenTheSessionEndsTheProgram) {
  const std::vector<std::string> valueLabels = {"iModell", "iCPU", "iRAM", "iHD", "iVRAM", "iOpenCL", "i64bit", "iOS", "iAppStore"};
  std::vector<std::string> values;  // as the checks write them, in screen order
  for (const std::string& row : kMacBookProGerman.rows) values.push_back(row.substr(0, row.find(" / ")));
  auto mainWindowValues = [&](const std::string& document) {
    std::vector<std::string> found;
    auto windows = ParseWindowDump(document);
    if (!windows || windows->empty() || (*windows)[0].cls != "MainWindow" || !(*windows)[0].front) return found;
    for (const std::string& name : valueLabels) {
      const DumpedControl* c = (*windows)[0].Control(name);
      found.push_back(c && c->text ? *c->text : "(missing)");
    }
    return found;
  };
  for (int ending : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(ending == SIGTERM ? "SIGTERM" : "SIGINT");
    TempDir volume, out;
    MakeVolume(volume, true);
    const std::string dump = out / "windows.json";
    BundleProcess program({"MACSIM_MACHINE=" + kMacs + kMacBookProGerman.file, "MACSIM_ROOT=" + volume.path(),
                           "LC_ALL=de_DE.UTF-8", "FW_WINDOW_DUMP=" + dump});
    ASSERT_TRUE(program.WaitForLine("Mac Modell: MacBookPro8,1")) << program.Output();
    EXPECT_FALSE(std::filesystem::exists(dump)) << "nothing is written before it is asked for";

    program.Signal(SIGUSR1);
    ASSERT_TRUE(program.WaitUntil([&] { return std::filesystem::exists(dump); })) << program.Output();
    EXPECT_EQ(mainWindowValues(ReadWhole(dump)), values) << ReadWhole(dump);
    std::filesystem::remove(dump);

    program.Signal(ending);
    EXPECT_EQ(program.Wait(), 0) << program.Output();
    EXPECT_EQ(mainWindowValues(ReadWhole(dump)), values) << ReadWhole(dump);
    EXPECT_EQ(program.Output().find("Unhandled"), std::string::npos) << program.Output();
    // Only the document is left: nothing half-written beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(out.path()), {}), 1);
  }
}

// Applications whose Info.plists nest far beyond real ones, claiming to be the App Store and read before it: the
// bundle opens its window, and the App Store row reads as the volume's real App Store application decides.
TEST(DescribedMacBundleTest, DeeplyNestedInfoPlistsInApplicationsAreNoApplications) {
  using machine::testing::Format;
  using machine::testing::NestedPlistBytes;
  const std::map<std::string, std::string> claim = {{"CFBundleIdentifier", "com.apple.appstore"}};
  for (bool appStore : {true, false}) {
    SCOPED_TRACE(appStore ? "with the App Store" : "without the App Store");
    TempDir volume, out;
    MakeVolume(volume, appStore);
    WriteFile(volume / "Applications/A Binary.app/Contents/Info.plist", NestedPlistBytes(claim, 120'000, Format::Binary));
    WriteFile(volume / "Applications/A Xml.app/Contents/Info.plist", NestedPlistBytes(claim, 250'000, Format::Xml));
    const std::string dump = out / "windows.json";
    BundleProcess program({"MACSIM_MACHINE=" + kMacs + kMacBookProGerman.file, "MACSIM_ROOT=" + volume.path(),
                           "LC_ALL=de_DE.UTF-8", "FW_WINDOW_DUMP=" + dump});
    ASSERT_TRUE(program.WaitForLine("Mac Modell: MacBookPro8,1")) << program.Output();
    program.Signal(SIGUSR1);
    ASSERT_TRUE(program.WaitUntil([&] { return std::filesystem::exists(dump); })) << program.Output();
    const auto windows = ParseWindowDump(ReadWhole(dump));
    ASSERT_TRUE(windows && !windows->empty()) << ReadWhole(dump);
    EXPECT_EQ((*windows)[0].cls, "MainWindow");
    EXPECT_TRUE((*windows)[0].visible);
    const DumpedControl* row = (*windows)[0].Control("iAppStore");
    ASSERT_TRUE(row && row->text);
    EXPECT_EQ(*row->text, appStore ? "Installiert" : "Fehlt");
    program.Signal(SIGTERM);
    EXPECT_EQ(program.Wait(), 0) << program.Output();
    EXPECT_EQ(program.Output().find("Fatal signal"), std::string::npos) << program.Output();
    EXPECT_EQ(program.Output().find("Unhandled"), std::string::npos) << program.Output();
  }
}

// The platform's log lines reach standard error with their control characters escaped: a model text holding terminal
// escape sequences cannot clear or colour the terminal, and a NUL in a value no longer cuts off the reason after it.
TEST(DescribedMacBundleTest, LogLinesReachStandardErrorEscaped) {
  using namespace std::string_literals;
  TempDir volume, dir;
  MakeVolume(volume, true);
  WriteFile(dir / "mac.machine", "model = \x1b[2J\x1b[31mMacBookPro8,1\x1b[0m\ncpu_hz = 2\0GHz\n"s);
  const std::string err =
      RunBundleUntilLogged({"MACSIM_MACHINE=" + dir / "mac.machine", "MACSIM_ROOT=" + volume.path()}, "Mac Modell: ");
  EXPECT_NE(err.find("\nMac Modell: \\x1B[2J\\x1B[31mMacBookPro8,1\\x1B[0m\n"), std::string::npos) << err;
  EXPECT_NE(err.find("MACSIM_MACHINE: cpu_hz = 2\\x00GHz is not a number; this machine's value is used\n"),
            std::string::npos)
      << err;
  EXPECT_EQ(err.find('\x1b'), std::string::npos) << err;
  EXPECT_EQ(err.find('\0'), std::string::npos) << err;
}

// A MACSIM_ROOT that is not there, or is no folder, reads as an empty volume, as before, and one line says which and
// why.
TEST(DescribedMacBundleTest, AVolumeThatIsNotThereIsNamedOnceWithWhy) {
  TempDir dir;
  WriteFile(dir / "file", "not a folder");
  const struct {
    std::string root;
    const char* why;
  } cases[] = {{dir / "missing", "No such file or directory"}, {dir / "file", "is not a folder"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.root);
    const std::string err = RunBundleUntilLogged(
        {"MACSIM_MACHINE=" + kMacs + kMacBookPro.file, "MACSIM_ROOT=" + c.root}, "Mac Modell: MacBookPro8,1");
    const std::string line = "MACSIM_ROOT: " + c.root + " " + c.why + "; an empty volume is examined instead\n";
    EXPECT_NE(err.find(line), std::string::npos) << err;
    EXPECT_EQ(err.find("MACSIM_ROOT"), err.rfind("MACSIM_ROOT")) << "one line: " << err;
    EXPECT_NE(err.find("Mac Modell: MacBookPro8,1\n"), std::string::npos) << err;
  }
}
