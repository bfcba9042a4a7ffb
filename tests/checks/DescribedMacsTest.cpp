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
#include <string>
#include <vector>

#include "TestSupport.h"
#include "app/Startup.h"
#include "checks/Rows.h"
#include "framework/Testing.h"
#include "kit/Binding.h"
#include "machine/Machine.h"
#include "support/ProgramState.h"

extern char** environ;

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

class DescribedMacsTest : public ::testing::TestWithParam<Mac> {
 protected:
  static void SetUpTestSuite() { ASSERT_GE(kit::LoadPlugIns(WENDRIK_BUNDLE "/Contents/PlugIns"), 3); }
  void SetUp() override {
    ft::ResetFramework();
    ResetPictureHolders();
    ft::SetExecutableFile(std::string(WENDRIK_BUNDLE) + "/Contents/MacOS/Wendrik");
    ft::CaptureLog(true);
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

// Starts the bundle's executable with extra environment; answers its stderr once the line with
// `wanted` has appeared (or the program has ended), then ends the program.
std::string RunBundleUntilLogged(const std::vector<std::string>& extraEnv, const std::string& wanted) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return "pipe failed";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDERR_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);

  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    std::string entry = *e;
    if (entry.rfind("MACSIM_", 0) != 0 && entry.rfind("QT_QPA_PLATFORM=", 0) != 0) env.push_back(entry);
  }
  env.push_back("QT_QPA_PLATFORM=offscreen");
  env.insert(env.end(), extraEnv.begin(), extraEnv.end());
  std::vector<char*> envp;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string program = WENDRIK_BUNDLE "/Contents/MacOS/Wendrik";
  char* argv[] = {program.data(), nullptr};

  pid_t pid = 0;
  int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  close(pipeFds[1]);
  if (rc != 0) {
    close(pipeFds[0]);
    return "spawn failed";
  }
  std::string output;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);  // a hang, not a speed limit
  while (output.find(wanted) == std::string::npos || output.find('\n', output.find(wanted)) == std::string::npos) {
    if (std::chrono::steady_clock::now() > deadline) break;
    pollfd p{pipeFds[0], POLLIN, 0};
    if (poll(&p, 1, 200) <= 0) continue;
    char buffer[4096];
    ssize_t n = read(pipeFds[0], buffer, sizeof buffer);
    if (n <= 0) break;  // the program ended
    output.append(buffer, static_cast<size_t>(n));
  }
  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
  close(pipeFds[0]);
  return output;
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
