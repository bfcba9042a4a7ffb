// The application object with the real update framework and error reporter: its Open event, the
// update command with and without the framework, and the failures of the update start.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/App.h"
#include "app/MenuBar1.h"
#include "app/Startup.h"
#include "checks/MainWindow.h"
#include "framework/Runtime.h"
#include "framework/Testing.h"
#include "kit/Binding.h"
#include "kit/Declarations.h"
#include "support/Bundles.h"
#include "support/FakeBundle.h"
#include "support/FakeKit.h"
#include "support/LoopbackServer.h"

namespace fs = std::filesystem;
namespace ft = fw::testing;
using fw::Ref;

namespace {

std::vector<std::string> g_trace;

std::vector<std::string> DialogIds() {
  std::vector<std::string> ids;
  for (const auto& d : ft::ShownDialogs()) ids.push_back(d.Id);
  return ids;
}

// Chooses a menu item as the user does: through the framework's dispatch boundary.
void Choose(const std::string& item) {
  fw::Runtime::Dispatch(("Menu." + item).c_str(), [&] { fw::DoMenuCommand(item); });
}

class AppUpdateTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { kit::LoadPlugIns(WENDRIK_BUNDLE "/Contents/PlugIns"); }
  void SetUp() override {
    ft::ResetFramework();
    MenuBar1::ReleaseInstance();
    ft::CaptureLog(true);
    ft::ScriptDialogAnswers({});
    FakeMac::Install();
    g_trace.clear();
    // The real updater and report form; the signal trap stays out of the test process.
    for (const char* d : {kit::decl::kUpdaterLoadFramework.text, kit::decl::kUpdaterConstructor.text,
                          kit::decl::kUpdaterCheckInBackground.text, kit::decl::kUpdaterCheck.text,
                          kit::decl::kBugReporterUnhandledException.text})
      kit::Bind(d);
    // Start-up binds what is published: publish the stand-in for the trap over the real one.
    static const KitExport init[] = {
        kit::Export(kit::decl::kBugReporterInit, +[] { g_trace.push_back("BugReporter.init"); })};
    kit::RegisterExports(init, 1);
    bundle.CopyAllResources();  // the pictures, and the update framework of the built bundle
    WriteInfoPlist(bundle.Contents(), server.URL("/appcast.xml"), "1.0.0");
  }
  void TearDown() override {
    ft::ProcessEvents(20);
    ft::ResetFramework();
    MenuBar1::ReleaseInstance();
    ft::CaptureLog(false);
    ft::SetDialogScript(nullptr);
    kit::UnbindAll();
  }
  // Start-up and the application's Open event, as the framework runs them.
  void Start() {
    Startup();
    ASSERT_TRUE(App::Instance());
    Open();
  }
  static void Open() { fw::Runtime::Dispatch("App.Open", [] { App::Instance()->Event_Open(); }); }
  void RemoveUpdateFramework() { fs::remove_all(bundle.Resources() / "Sparkle.framework"); }

  FakeBundle bundle;
  LoopbackServer server;
};

}  // namespace

TEST_F(AppUpdateTest, WithoutTheUpdateFrameworkStartUpLogsTheFailureAndGoesOn) {
  RemoveUpdateFramework();
  Start();
  EXPECT_EQ(g_trace, std::vector<std::string>{"BugReporter.init"});
  EXPECT_TRUE(ft::LogContains("Failed to load Sparkle framework"));
  EXPECT_TRUE(ft::ShownDialogs().empty()) << "no dialog for a missing update framework";
  Ref<MainWindow> w = MainWindow::Instance();
  EXPECT_TRUE(w->IsOpen());
  EXPECT_EQ(w->iModell()->Text.Get(), "MacBookPro8,1") << "the checks ran as usual";
  ft::ProcessEvents(50);
  EXPECT_EQ(server.Requests(), 0);
}

TEST_F(AppUpdateTest, TheUpdateCommandWithoutTheFrameworkReachesTheReportFormEachTime) {
  RemoveUpdateFramework();
  Start();
  ft::ScriptDialogAnswers({"Schließen", "Continue", "Schließen", "Continue"});
  Choose("AboutUpdate");
  Choose("AboutUpdate");
  EXPECT_EQ(DialogIds(), (std::vector<std::string>{"BugReport", "BugReportQuit", "BugReport", "BugReportQuit"}));
  const auto shown = ft::ShownDialogs();
  const fw::DialogSpec& form = shown[0];
  EXPECT_NE(form.Details.find("NilObjectException"), std::string::npos) << form.Details;
  EXPECT_NE(form.Details.find("Menu.AboutUpdate"), std::string::npos) << form.Details;
  EXPECT_EQ(ft::QuitCode(), -1) << "after Continue the program goes on";
  EXPECT_TRUE(MainWindow::Instance()->IsOpen());
  EXPECT_EQ(fw::WindowList::All().size(), 1u);
}

TEST_F(AppUpdateTest, QuitInTheReportFormEndsTheProgramWithCodeOne) {
  RemoveUpdateFramework();
  Start();
  ft::ScriptDialogAnswers({"Schließen", "Quit"});
  Choose("AboutUpdate");
  EXPECT_EQ(DialogIds(), (std::vector<std::string>{"BugReport", "BugReportQuit"}));
  EXPECT_EQ(ft::QuitCode(), 1);
}

TEST_F(AppUpdateTest, ANilStepOnTheWayToTheResourcesIsLoggedNotShown) {
  Startup();
  ft::SetExecutableFile(std::string("/Wendrik"));  // its folder is the root, which has no parent
  Open();
  EXPECT_TRUE(ft::LogContains("NilObjectException in App.InitUpdate"));
  EXPECT_FALSE(ft::LogContains("Failed to load Sparkle framework"));
  EXPECT_TRUE(ft::ShownDialogs().empty());
}

TEST_F(AppUpdateTest, AnExceptionOfTheUpdateFrameworkIsShownInAMessageBox) {
  WriteInfoPlist(bundle.Contents(), "");  // the bundle names no feed
  Start();
  ASSERT_EQ(DialogIds(), std::vector<std::string>{"MsgBox"});
  EXPECT_NE(ft::ShownDialogs()[0].Message.find("SUFeedURL"), std::string::npos) << ft::ShownDialogs()[0].Message;
  // The updater was never made: the update command raises into the report form.
  ft::ScriptDialogAnswers({"Schließen", "Continue"});
  Choose("AboutUpdate");
  EXPECT_EQ(DialogIds(), (std::vector<std::string>{"BugReport", "BugReportQuit"}));
}

TEST_F(AppUpdateTest, WithTheFrameworkTheBackgroundCheckOffersANewerVersion) {
  server.Serve("/appcast.xml", LoopbackServer::Response::Feed(AppcastXml({{"1.1", "1.1"}})));
  Start();
  EXPECT_FALSE(ft::LogContains("Failed to load Sparkle framework"));
  ASSERT_TRUE(ft::WaitFor([] { return !ft::ShownDialogs().empty(); }, 30000));
  EXPECT_EQ(DialogIds(), std::vector<std::string>{"UpdateAvailable"});
  EXPECT_NE(ft::ShownDialogs()[0].Message.find("Version 1.1 ist verfügbar – Sie haben Version 1.0.0."),
            std::string::npos);

  ft::ScriptDialogAnswers({});
  Choose("AboutUpdate");
  ASSERT_TRUE(ft::WaitFor([] { return !ft::ShownDialogs().empty(); }, 30000));
  EXPECT_EQ(DialogIds(), std::vector<std::string>{"UpdateAvailable"});
  EXPECT_EQ(server.Requests(), 2);
}

TEST_F(AppUpdateTest, WithTheSameVersionOnlyTheUsersCheckSpeaks) {
  server.Serve("/appcast.xml", LoopbackServer::Response::Feed(AppcastXml({{"1.0.0", "1.0.0"}})));
  Start();
  ASSERT_TRUE(ft::WaitFor([] { return ft::LogContains("is up to date"); }, 30000));
  EXPECT_TRUE(ft::ShownDialogs().empty());
  Choose("AboutUpdate");
  ASSERT_TRUE(ft::WaitFor([] { return !ft::ShownDialogs().empty(); }, 30000));
  EXPECT_EQ(DialogIds(), std::vector<std::string>{"UpdateNone"});
}
