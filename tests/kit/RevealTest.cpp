// Revealing an item in the file manager, through the kit's plug-in, on a session bus of the test's
// own: a stand-in file manager in a process of its own answers, is absent, or never answers.
#include <gtest/gtest.h>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "TestSupport.h"
#include "app/Startup.h"
#include "framework/FolderItem.h"
#include "kit/Binding.h"
#include "kit/Finder.h"
#include "support/FakeXdgOpen.h"

namespace fs = std::filesystem;
using machine::testing::ScopedEnv;
using machine::testing::TempDir;
using machine::testing::WriteFile;

namespace {

// A program the test starts and reads from; it is killed at the end, or with the test process.
class Child {
 public:
  explicit Child(std::vector<std::string> args) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe2 failed");
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    const pid_t parent = ::getpid();
    pid_ = ::fork();
    if (pid_ == 0) {
      ::prctl(PR_SET_PDEATHSIG, SIGKILL);
      if (::getppid() != parent) ::_exit(127);
      ::dup2(fds[1], STDOUT_FILENO);
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
    ::close(fds[1]);
    out_ = fds[0];
    if (pid_ < 0) throw std::runtime_error("fork failed");
  }
  ~Child() {
    Stop();
    ::close(out_);
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  pid_t Pid() const { return pid_; }

  void Stop() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    while (::waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
  }

  // The next line it writes, without its newline; empty when none comes within ten seconds.
  std::string ReadLine() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    std::string line;
    for (;;) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      pollfd in{out_, POLLIN, 0};
      if (left.count() <= 0 || ::poll(&in, 1, static_cast<int>(left.count())) <= 0) return {};
      char c = 0;
      if (::read(out_, &c, 1) != 1) return {};
      if (c == '\n') return line;
      line += c;
    }
  }

 private:
  pid_t pid_ = -1;
  int out_ = -1;
};

std::string FindProgram(const std::string& name) {
  std::istringstream path(std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin");
  for (std::string dir; std::getline(path, dir, ':');)
    if (!dir.empty() && ::access((dir + "/" + name).c_str(), X_OK) == 0) return dir + "/" + name;
  return {};
}

// A session bus of the test process's own, with no services to start: nothing on this machine can
// answer in place of the stand-in.
class PrivateBus {
 public:
  PrivateBus() {
    WriteFile(dir_ / "bus.conf",
              "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
              " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
              "<busconfig>\n"
              "  <type>session</type>\n"
              "  <listen>unix:dir=" + dir_.path() + "</listen>\n"
              "  <policy context=\"default\">\n"
              "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
              "    <allow eavesdrop=\"true\"/>\n"
              "    <allow own=\"*\"/>\n"
              "  </policy>\n"
              "</busconfig>\n");
    daemon_ = std::make_unique<Child>(std::vector<std::string>{
        FindProgram("dbus-daemon"), "--config-file=" + (dir_ / "bus.conf"), "--print-address", "--nofork"});
    address_ = daemon_->ReadLine();
  }
  const std::string& Address() const { return address_; }

  // The bus answers no one, for the life of the object.
  struct Stopped {
    explicit Stopped(const PrivateBus& bus) : pid(bus.daemon_->Pid()) { ::kill(pid, SIGSTOP); }
    ~Stopped() { ::kill(pid, SIGCONT); }
    pid_t pid;
  };

 private:
  TempDir dir_;
  std::unique_ptr<Child> daemon_;
  std::string address_;
};

const QString kFileManager = QStringLiteral("org.freedesktop.FileManager1");

class RevealTest : public ::testing::Test {
 protected:
  // One bus for the process: the session bus's address is read once, at its first use.
  static void SetUpTestSuite() {
    ASSERT_GE(kit::LoadPlugIns(WENDRIK_BUNDLE "/Contents/PlugIns"), 1);
    bus_ = new PrivateBus;
    ASSERT_FALSE(bus_->Address().empty()) << "no dbus-daemon";
    ::setenv("DBUS_SESSION_BUS_ADDRESS", bus_->Address().c_str(), 1);
  }
  static void TearDownTestSuite() {
    delete bus_;
    bus_ = nullptr;
  }

  void SetUp() override {
    kit::UnbindAll();
    kit::BindAll(ProgramKitOperations());
    ASSERT_TRUE(QDBusConnection::sessionBus().isConnected());
  }

  // The next test finds the name free again.
  void TearDown() override {
    kit::UnbindAll();
    if (!fileManager_) return;
    fileManager_->Stop();
    for (int i = 0; i < 500 && QDBusConnection::sessionBus().interface()->isServiceRegistered(kFileManager); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }

  // Starts the stand-in file manager; it owns its name when this returns.
  void StartFileManager(bool answers) {
    std::vector<std::string> args = {FAKE_FILE_MANAGER, record_};
    if (!answers) args.insert(args.begin() + 1, "--silent");
    fileManager_ = std::make_unique<Child>(std::move(args));
    ASSERT_EQ(fileManager_->ReadLine(), "ready");
  }

  // Reveals the item while nothing answers: the call gives up after a few seconds, not at the bus's
  // default of 25, and the folder opens instead.
  void ExpectGivenUpOn(const std::string& item) {
    WriteFile(item + "/Contents/Info.plist", "x");
    const FakeXdgOpen xdgOpen(dir_ / "bin");
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(NSWorkspaceMBS::selectFile(fw::FolderItem::FromNativePath(item)));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    EXPECT_EQ(xdgOpen.WaitForArgs(), "1|" + fs::path(item).parent_path().string() + "|");
  }

  // The URIs of the ShowItems call the file manager received, in order.
  std::vector<std::string> ShownItems() const {
    std::vector<std::string> lines;
    std::ifstream in(record_);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    if (!lines.empty()) lines.pop_back();  // the startup id
    return lines;
  }

  static PrivateBus* bus_;
  TempDir dir_;
  std::string record_ = dir_ / "shown";
  std::unique_ptr<Child> fileManager_;
};

PrivateBus* RevealTest::bus_ = nullptr;

}  // namespace

TEST_F(RevealTest, TheFileManagerIsShownTheItemByItsEncodedFileURI) {
  // The item lies inside the described Mac's boot volume: the file manager here is given the path on
  // this machine, not the one inside the volume.
  const std::string volume = dir_ / "Volume";
  ASSERT_EQ(volume.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789/-_."),
            std::string::npos)
      << "the expected URI below takes the temporary folder's path as it is";
  ScopedEnv root("MACSIM_ROOT", volume);
  const std::string item = volume + "/Applications/Caf\u00e9 M\u00fcller #2 100% neu.app";
  WriteFile(item + "/Contents/Info.plist", "x");
  const FakeXdgOpen xdgOpen(dir_ / "bin");
  StartFileManager(true);

  EXPECT_TRUE(NSWorkspaceMBS::selectFile(fw::FolderItem::FromNativePath(item)));
  EXPECT_EQ(ShownItems(),
            std::vector<std::string>{"file://" + volume + "/Applications/Caf%C3%A9%20M%C3%BCller%20%232%20100%25%20neu.app"});
  EXPECT_FALSE(xdgOpen.Ran());
}

TEST_F(RevealTest, WithoutTheFileManagerTheFolderOpensWithXdgOpenIfThereIsOne) {
  const std::string folder = dir_ / "Library/Extensions";
  WriteFile(folder + "/Some.kext/Contents/Info.plist", "x");
  {
    const FakeXdgOpen xdgOpen(dir_ / "bin");
    EXPECT_TRUE(NSWorkspaceMBS::selectFile(fw::FolderItem::FromNativePath(folder + "/Some.kext")));
    EXPECT_EQ(xdgOpen.WaitForArgs(), "1|" + folder + "|");
  }
  ScopedEnv path("PATH", dir_ / "empty");
  EXPECT_FALSE(NSWorkspaceMBS::selectFile(fw::FolderItem::FromNativePath(folder + "/Some.kext")));
}

TEST_F(RevealTest, AFileManagerThatNeverAnswersIsGivenUpOnAndTheFolderOpens) {
  const std::string folder = dir_ / "Applications";
  StartFileManager(false);
  ExpectGivenUpOn(folder + "/Old.app");
  EXPECT_EQ(ShownItems(), std::vector<std::string>{"file://" + folder + "/Old.app"});
}

TEST_F(RevealTest, ABusThatNeverAnswersIsGivenUpOnAndTheFolderOpens) {
  const PrivateBus::Stopped stopped(*bus_);
  ExpectGivenUpOn(dir_ / "Applications/Old.app");
}
