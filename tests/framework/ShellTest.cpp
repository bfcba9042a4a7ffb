// Shell commands: output, the platform's tools first on PATH, names that reach a command unchanged,
// and the time bound.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "framework/Application.h"
#include "framework/FolderItem.h"
#include "framework/Shell.h"
#include "framework/Testing.h"
#include "support/Processes.h"

namespace fs = std::filesystem;
using fw::Ref;

namespace {

class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/wendrik-shell-XXXXXX";
    root_ = mkdtemp(pattern);
  }
  void TearDown() override {
    fw::testing::SetExecutableFile(std::nullopt);
    fw::testing::SetShellTimeLimit(std::nullopt);
    std::error_code ec;
    fs::remove_all(root_, ec);
  }

  std::string Run(const std::string& command) {
    auto shell = fw::New<fw::Shell>();
    shell->Execute(command);
    return shell->Result;
  }

  // A bundle whose tools folder holds a `file` that prints each argument it gets between markers.
  void FakeBundleWithFileTool() {
    fs::path bin = root_ / "Fake.app/Contents/MacOS/bin";
    fs::create_directories(bin);
    std::ofstream(bin / "file") << "#!/bin/sh\nprintf 'ours %d' \"$#\"\nprintf ' <%s>' \"$@\"\n";
    fs::permissions(bin / "file", fs::perms::owner_all);
    fw::testing::SetExecutableFile((root_ / "Fake.app/Contents/MacOS/Wendrik").string());
  }

  fs::path root_;
};

}  // namespace

TEST_F(ShellTest, ResultHoldsOutputAndErrorsByteForByte) {
  const struct {
    const char* command;
    std::string result;
  } cases[] = {
      {"echo out; echo err >&2; echo again", "out\nerr\nagain\n"},
      {"printf 'bytes \\377\\001'", "bytes \xff\x01"},
      {"cat", ""},  // standard input is empty, nothing waits on it
      {"exit 3", ""},
      {"no-such-command-here 2>/dev/null", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    EXPECT_EQ(Run(c.command), c.result);
  }
  EXPECT_NE(Run("no-such-command-here").find("not found"), std::string::npos) << "errors are part of Result";
}

TEST_F(ShellTest, HostileNamesReachTheToolsFileUnchangedAndRunNothing) {
  FakeBundleWithFileTool();
  for (const std::string name : {"plain", "it's", "a\"b", "$(touch pwned)", "`touch pwned`", "semi;touch pwned",
                                 "new\nline", "-n", "--help", "*", "back\\slash", "tab\there", "bad\xff\xfe bytes",
                                 "über"}) {
    SCOPED_TRACE(name);
    fs::path file = root_ / name;
    std::ofstream(file) << "x";
    Ref<fw::FolderItem> item = fw::FolderItem::FromNativePath(file.string());
    EXPECT_EQ(Run("file " + item->ShellPath()), "ours 1 <" + file.string() + ">");
  }
  EXPECT_FALSE(fs::exists(root_ / "pwned"));
  EXPECT_FALSE(fs::exists("pwned"));
}

TEST_F(ShellTest, ACommandThatOutlivesTheBoundIsEndedWithWhatItStarted) {
  fw::testing::SetShellTimeLimit(300);
  // The shell starts a child and waits for it: both must end, and what came before stays.
  std::string result = Run("echo early; sleep 30 & echo $!; wait; echo late");
  ASSERT_EQ(result.rfind("early\n", 0), 0u) << result;
  EXPECT_EQ(result.find("late"), std::string::npos);
  pid_t child = static_cast<pid_t>(std::stol(result.substr(6)));
  EXPECT_TRUE(ProcessGone(child)) << "the command's child was left running";
}

TEST_F(ShellTest, ACommandEndsWithItsShellEvenWhenABackgroundChildHoldsTheOutput) {
  fw::testing::SetShellTimeLimit(20000);
  std::string result = Run("sleep 30 & echo $!");
  ASSERT_FALSE(result.empty());
  pid_t child = static_cast<pid_t>(std::stol(result));
  // Still running: Execute came back when the shell ended, not at the bound (which ends the group).
  EXPECT_EQ(kill(child, 0), 0);
  kill(child, SIGKILL);
}

// A program that is quitting starts nothing more: no command could hold it up or outlive it.
TEST_F(ShellTest, WhileTheProgramQuitsNoCommandIsStarted) {
  fw::Application::Quit(0);
  const std::string result = Run("touch '" + (root_ / "started").string() + "'; echo ran");
  fw::testing::ResetFramework();
  EXPECT_EQ(result, "");
  EXPECT_FALSE(fs::exists(root_ / "started"));
  EXPECT_EQ(Run("echo ran"), "ran\n") << "a program that goes on runs commands again";
}
