// Quitting while the extensions window waits for a `file` that never ends: the wait ends at once,
// the command goes with everything it started, and the program quits as usual, with exit code 0
// and its windows dumped. A whole process, the scan's driver, runs on a volume of one kext; the
// bundle it names has a `file` of the test's own in its tools folder.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "TestSupport.h"
#include "support/ExtensionVolume.h"
#include "support/Processes.h"
#include "support/ProgramEnvironment.h"

namespace fs = std::filesystem;
using machine::testing::TempDir;
using machine::testing::WriteFile;

namespace {

std::vector<pid_t> PidsIn(const std::string& file) {
  std::vector<pid_t> pids;
  std::ifstream in(file);
  for (long pid; in >> pid;) pids.push_back(static_cast<pid_t>(pid));
  return pids;
}

std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Waits for the condition for up to a minute: a hang, not a speed limit.
bool WaitUntil(const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

}  // namespace

TEST(QuitDuringScanTest, AQuitRequestEndsAHangingFileWithItsGroupAndTheProgramQuitsWithZero) {
  for (int ending : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(ending == SIGTERM ? "SIGTERM" : "SIGINT");
    extvolume::Volume volume;
    volume.Bundle("System/Library/Extensions/Hang.kext", "com.example.hang", extvolume::ThinPPC());
    // The bundle: the built one's pictures, and a `file` that writes down its own process and a
    // child it starts, then waits for the child, which sleeps for five minutes.
    TempDir scratch;
    const fs::path contents = scratch / "Fake.app/Contents";
    const std::string pids = scratch / "pids", dump = scratch / "windows.json", errors = scratch / "stderr.txt";
    WriteFile(contents / "MacOS/bin/file", "#!/bin/sh\necho $$ >> '" + pids + "'\nsleep 300 &\necho $! >> '" + pids +
                                               "'\nwait\n");
    fs::permissions(contents / "MacOS/bin/file", fs::perms::owner_all);
    fs::create_directory_symlink(fs::path(WENDRIK_BUNDLE) / "Contents/Resources", contents / "Resources");

    std::vector<std::string> env = ProgramEnvironment({"FW_WINDOW_DUMP=" + dump});
    std::vector<char*> envp = SpawnEnvironment(env);
    std::string program = SCAN_UNTIL_QUIT, root = volume.Root().string(), executable = contents / "MacOS/Wendrik";
    char* argv[] = {program.data(), root.data(), executable.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);

    // The scan's first tick runs the command, and waits for it.
    const bool started = WaitUntil([&] { return PidsIn(pids).size() >= 2; });
    EXPECT_TRUE(started) << ReadWhole(errors);
    kill(pid, ending);
    int status = 0;
    const bool ended = WaitUntil([&] { return waitpid(pid, &status, WNOHANG) == pid; });
    if (!ended) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
    }
    ASSERT_TRUE(ended) << ReadWhole(errors);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << (WIFSIGNALED(status) ? "ended by signal " + std::to_string(WTERMSIG(status)) : "exit code " +
                                      std::to_string(WEXITSTATUS(status)))
        << "\n" << ReadWhole(errors);
    for (pid_t left : PidsIn(pids)) {
      const bool gone = ProcessGone(left);
      EXPECT_TRUE(gone) << "process " << left << " of the command outlived the program";
      if (!gone) kill(left, SIGKILL);
    }
    EXPECT_NE(ReadWhole(dump).find("\"SystemExtensionsWindow\""), std::string::npos) << "the windows were dumped";
  }
}
