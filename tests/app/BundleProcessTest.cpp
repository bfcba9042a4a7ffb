// The program itself, started from a copy of the built bundle: the update command without the
// update framework, "Quit" in the report form, and the background check against a loopback feed.
// Dialogs are answered by FW_DIALOG_ANSWERS and written down through FW_DIALOG_RECORD; menu items
// are chosen through FW_MENU_COMMANDS.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "support/Bundles.h"
#include "support/DialogRecord.h"
#include "support/LoopbackServer.h"
#include "support/ProgramEnvironment.h"

namespace {

struct ProgramRun {
  int exitCode = -1;   // -1: ended by the test, or by a signal
  pid_t group = 0;     // the program's own process group, which a report helper it starts shares
  std::string errors;  // standard error
  std::vector<std::vector<std::string>> dialogs;  // the dialog record, one row of fields per dialog
};

// Starts the bundle's executable with the given environment added ("NAME=value" sets a variable,
// a bare "NAME" takes it away) and waits until it ends, or until `enough` holds for the dialogs
// recorded so far (then it is ended). A program that hangs is ended after a minute: a hang, not a
// speed limit.
ProgramRun RunBundle(const BundleCopy& bundle, std::vector<std::string> extraEnv,
              const std::function<bool(const std::vector<std::vector<std::string>>&)>& enough = nullptr) {
  const std::filesystem::path record = bundle.Root() / "dialogs.txt";
  const std::filesystem::path errors = bundle.Root() / "stderr.txt";
  std::vector<std::string> added = {"FW_LOOPBACK_ONLY=1", "FW_DIALOG_RECORD=" + record.string()};
  added.insert(added.end(), extraEnv.begin(), extraEnv.end());
  std::vector<std::string> env = ProgramEnvironment(added);
  std::vector<char*> envp = SpawnEnvironment(env);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attributes, 0);
  std::string program = bundle.Executable().string();
  char* argv[] = {program.data(), nullptr};
  pid_t pid = 0;
  ProgramRun run;
  int rc = posix_spawn(&pid, program.c_str(), &actions, &attributes, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (rc != 0) {
    run.errors = "spawn failed";
    return run;
  }
  run.group = pid;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  int status = 0;
  bool ended = false;
  while (std::chrono::steady_clock::now() < deadline) {
    if (waitpid(pid, &status, WNOHANG) == pid) {
      ended = true;
      break;
    }
    if (enough && enough(ReadDialogRecord(record))) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (!ended) {
    kill(pid, SIGTERM);
    waitpid(pid, &status, 0);
  } else if (WIFEXITED(status)) {
    run.exitCode = WEXITSTATUS(status);
  }
  run.errors = ReadFile(errors);
  run.dialogs = ReadDialogRecord(record);
  return run;
}

std::vector<std::string> Ids(const ProgramRun& run) {
  std::vector<std::string> ids;
  for (const auto& row : run.dialogs) ids.push_back(row.empty() ? "" : row[0]);
  return ids;
}

}  // namespace

TEST(BundleProcessTest, WithoutTheUpdateFrameworkTheUpdateCommandReportsAndTheProgramGoesOn) {
  BundleCopy bundle(false, "http://127.0.0.1:" + std::to_string(LoopbackServer::UnusedPort()) + "/appcast.xml");
  ProgramRun run = RunBundle(bundle, {"FW_MENU_COMMANDS=AboutUpdate,AboutUpdate,FileQuit",
                               "FW_DIALOG_ANSWERS=Schließen,Continue,Schließen,Continue"});
  EXPECT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_NE(run.errors.find("Failed to load Sparkle framework\n"), std::string::npos) << run.errors;
  EXPECT_EQ(Ids(run), (std::vector<std::string>{"BugReport", "BugReportQuit", "BugReport", "BugReportQuit"}));
  ASSERT_GE(run.dialogs.size(), 1u);
  ASSERT_EQ(run.dialogs[0].size(), 5u);
  EXPECT_NE(run.dialogs[0][3].find("Fehler:    NilObjectException"), std::string::npos) << run.dialogs[0][3];
  EXPECT_NE(run.dialogs[0][3].find("Ort:       Menu.AboutUpdate"), std::string::npos) << run.dialogs[0][3];
}

TEST(BundleProcessTest, QuitInTheReportFormEndsTheProgramWithCodeOne) {
  BundleCopy bundle(false, "http://127.0.0.1:" + std::to_string(LoopbackServer::UnusedPort()) + "/appcast.xml");
  ProgramRun run = RunBundle(bundle, {"FW_MENU_COMMANDS=AboutUpdate,AboutUpdate", "FW_DIALOG_ANSWERS=Schließen,Quit"});
  EXPECT_EQ(run.exitCode, 1) << run.errors;
  EXPECT_EQ(Ids(run), (std::vector<std::string>{"BugReport", "BugReportQuit"})) << "nothing runs after Quit";
}

TEST(BundleProcessTest, SchliessenInTheMainWindowEndsTheProgramWithCodeZero) {
  BundleCopy bundle(false, "");
  ProgramRun run = RunBundle(bundle, {"FW_MENU_COMMANDS=FileClose"});
  EXPECT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_EQ(Ids(run), std::vector<std::string>{});
}

TEST(BundleProcessTest, TheBackgroundCheckOffersANewerVersionFromTheFeedInInfoPlist) {
  LoopbackServer server;
  server.Serve("/appcast.xml", LoopbackServer::Response::Feed(AppcastXml({{"1.0.0", "1.0.0"}, {"1.1", "1.1"}})));
  BundleCopy bundle(true, server.URL("/appcast.xml"));
  ProgramRun run = RunBundle(bundle, {"FW_DIALOG_ANSWERS=Schließen"}, [](const auto& dialogs) { return !dialogs.empty(); });
  EXPECT_EQ(server.Requests(), 1);
  ASSERT_EQ(Ids(run), std::vector<std::string>{"UpdateAvailable"}) << run.errors;
  EXPECT_NE(run.dialogs[0][2].find("Version 1.1 ist verfügbar – Sie haben Version 1.0.0."), std::string::npos)
      << run.dialogs[0][2];
  EXPECT_EQ(run.dialogs[0][4], "Schließen");
  EXPECT_EQ(run.errors.find("Failed to load Sparkle framework"), std::string::npos) << run.errors;
}

TEST(BundleProcessTest, QuittingWhileACheckIsUnderWayEndsCleanly) {
  // "localhost" is looked up in one of Qt's own threads, and the feed never answers: the program
  // quits right after the user's check has started, with the check still under way.
  LoopbackServer server;
  server.Serve("/appcast.xml", LoopbackServer::Response::Hang());
  std::string url = server.URL("/appcast.xml");
  url.replace(url.find("127.0.0.1"), 9, "localhost");
  BundleCopy bundle(true, url);
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    ProgramRun run = RunBundle(bundle, {"FW_MENU_COMMANDS=AboutUpdate,FileQuit"});
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(run.errors.find("Fatal signal"), std::string::npos) << run.errors;
    EXPECT_TRUE(run.dialogs.empty());
  }
}

// A crash in the middle of the checks, long before the error reporter's init: the platform's trap
// has been set since the first line of main.
TEST(BundleProcessTest, ACrashDuringTheChecksShowsTheReportFromTheHelperAndEndsWithCodeOne) {
  BundleCopy bundle(false, "");
  bundle.AddPlugIn(WENDRIK_CRASHING_PLUGIN);
  ProgramRun run = RunBundle(bundle, {"FW_DIALOG_ANSWERS=Schließen"});
  EXPECT_EQ(run.exitCode, 1) << run.errors;
  EXPECT_NE(run.errors.find("Fatal signal 11"), std::string::npos) << run.errors;
  EXPECT_EQ(run.errors.find("Failed to load Sparkle framework"), std::string::npos) << "App.Open never ran";
  const auto dialogs = AwaitDialogRecord(bundle.Root() / "dialogs.txt", 1);
  ASSERT_EQ(dialogs.size(), 1u) << run.errors;
  ASSERT_EQ(dialogs[0].size(), 5u);
  EXPECT_EQ(dialogs[0][0], "BugReport");
  for (const char* part : {"Fehler:    SIGSEGV (Speicherzugriffsfehler)", "Adresse 0x0", "Aufrufliste:"})
    EXPECT_NE(dialogs[0][3].find(part), std::string::npos) << part << " in " << dialogs[0][3];
}

// Nobody at the form: the crashed program still ends at once, and the helper keeps its form up.
TEST(BundleProcessTest, ACrashedProgramEndsAtOnceWhileItsReportWaitsForTheUser) {
  BundleCopy bundle(false, "");
  bundle.AddPlugIn(WENDRIK_CRASHING_PLUGIN);
  ProgramRun run = RunBundle(bundle, {});
  EXPECT_EQ(run.exitCode, 1) << run.errors;
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_EQ(kill(-run.group, 0), 0) << "the report helper is still up";
  kill(-run.group, SIGKILL);
  EXPECT_TRUE(run.dialogs.empty());
}

TEST(BundleProcessTest, StartingToTheIdleMainWindowLoadsNoWebEngine) {
  // The dynamic loader names every library it maps, linked or opened later, in a file per process.
  BundleCopy bundle(false, "");
  ProgramRun run =
      RunBundle(bundle, {"FW_QUIT_WHEN_IDLE=1", "LD_DEBUG=files", "LD_DEBUG_OUTPUT=" + (bundle.Root() / "loaded").string()});
  EXPECT_EQ(run.exitCode, 0) << run.errors;
  std::string loaded;
  for (const auto& e : std::filesystem::directory_iterator(bundle.Root()))
    if (e.path().filename().string().rfind("loaded.", 0) == 0) loaded += ReadFile(e.path());
  ASSERT_NE(loaded.find("libwendrik_framework.so"), std::string::npos) << "the loader's trace names what it maps";
  EXPECT_EQ(loaded.find("WebEngine"), std::string::npos);
  EXPECT_EQ(loaded.find("libwendrik_webengine"), std::string::npos);
}

// With no display to open the program says so in one line and ends with code 1, before the
// window system could abort it: no crash, no report helper, no form.
TEST(BundleProcessTest, WithoutADisplayTheProgramSaysSoInOneLineAndEndsWithCodeOne) {
  int unused = 4000;
  while (std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(unused))) ++unused;
  const std::vector<std::pair<const char*, std::vector<std::string>>> cases = {
      {"no display named", {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}},
      {"a display that cannot be opened", {"QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "DISPLAY=:" + std::to_string(unused)}},
  };
  BundleCopy bundle(false, "");
  for (const auto& [what, env] : cases) {
    SCOPED_TRACE(what);
    ProgramRun run = RunBundle(bundle, env);
    EXPECT_EQ(run.exitCode, 1) << run.errors;
    EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), 1) << run.errors;
    EXPECT_NE(run.errors.find("Wendrik needs a display"), std::string::npos) << run.errors;
    EXPECT_EQ(run.errors.find("Fatal signal"), std::string::npos) << run.errors;
    EXPECT_TRUE(run.dialogs.empty());
    EXPECT_NE(kill(-run.group, 0), 0) << "a process of the program is still up";
  }
}
