// The update framework as the program reaches it: the kit's SUUpdaterMBS, bound to the bundle's
// updater plug-in, loading the framework library from a folder and checking a loopback feed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "framework/Testing.h"
#include "kit/Binding.h"
#include "kit/Declarations.h"
#include "kit/NSException.h"
#include "kit/Updater.h"
#include "support/Bundles.h"
#include "support/FakeBundle.h"
#include "support/LoopbackServer.h"

namespace fs = std::filesystem;
namespace ft = fw::testing;
using fw::Ref;

namespace {

class UpdaterPluginTest : public ::testing::Test {
 protected:
  // The bundle's plug-ins are loaded once for the whole suite; bindings, by contrast, are made and
  // removed per test.
  static void SetUpTestSuite() { kit::LoadPlugIns(WENDRIK_BUNDLE "/Contents/PlugIns"); }
  void SetUp() override {
    // Binds the four declarations the tests call: LoadFramework, the constructor, and the two
    // check methods.
    for (const char* d : {kit::decl::kUpdaterLoadFramework.text, kit::decl::kUpdaterConstructor.text,
                          kit::decl::kUpdaterCheckInBackground.text, kit::decl::kUpdaterCheck.text})
      kit::Bind(d);
    ft::ScriptDialogAnswers({});
    ft::CaptureLog(true);
    ft::RecordShownURLs(true);
    // Every test starts with the built framework loaded; a test cannot go on without it.
    ASSERT_TRUE(SUUpdaterMBS::LoadFramework(fw::FolderItem::FromNativePath(BuiltUpdateFramework())));
  }
  void TearDown() override {
    // Events are processed before the scripts and log capture are cleared, so fetches that are
    // just finishing do not land on the next test's state.
    ft::ProcessEvents(20);  // let finished fetches go
    ft::SetDialogScript(nullptr);
    ft::CaptureLog(false);
    ft::RecordShownURLs(false);
    // Removes the bindings made in SetUp.
    kit::UnbindAll();
  }

  // Waits until a dialog has been shown, or a fetch has surely ended for a silent check.
  static void WaitForCheck(LoopbackServer& server, int requests, size_t dialogs, size_t logLines) {
    // Request counts are cumulative for a server. Dialog counts restart with each
    // ScriptDialogAnswers, as a later test notes, so callers pass running totals for the server
    // and for the log.
    ft::WaitFor([&] { return server.Requests() >= requests; }, 30000);
    ft::WaitFor([&] { return ft::ShownDialogs().size() >= dialogs && ft::LoggedLines().size() >= logLines; }, 30000);
  }

  // Its Contents() folder is where each test writes its Info.plist and its candidate frameworks.
  FakeBundle bundle;
};

}  // namespace

// The candidates cover an empty folder, a non-library under the library's name, a real shared
// library that is not the update framework, the right library under another name, and a plain
// file. The symlinked copy of the built framework must load like the original.
TEST_F(UpdaterPluginTest, LoadFrameworkAnswersFalseForAnythingButALoadableFramework) {
  const fs::path dir = bundle.Contents() / "Candidates";
  fs::create_directories(dir / "empty.framework");
  fs::create_directories(dir / "garbage.framework");
  std::ofstream(dir / "garbage.framework" / "libwendrik_updater.so") << "not a library";
  fs::create_directories(dir / "foreign.framework");  // a library, but no update framework
  fs::copy_file(fs::path(WENDRIK_BUNDLE) / "Contents" / "PlugIns" / "LaunchServicesPlugin.so",
                dir / "foreign.framework" / "libwendrik_updater.so");
  fs::create_directories(dir / "wrong-name.framework");
  fs::copy_file(BuiltUpdateFramework() / "libwendrik_updater.so", dir / "wrong-name.framework" / "Sparkle");
  std::ofstream(dir / "plain-file") << "x";
  fs::create_directory_symlink(BuiltUpdateFramework(), dir / "linked.framework");
  struct Case {
    const char* name;
    Ref<fw::FolderItem> item;
    bool loads;
  } cases[] = {
      {"nil", nullptr, false},
      {"missing", fw::FolderItem::FromNativePath((dir / "missing.framework").string()), false},
      {"a file", fw::FolderItem::FromNativePath((dir / "plain-file").string()), false},
      {"empty", fw::FolderItem::FromNativePath((dir / "empty.framework").string()), false},
      {"garbage", fw::FolderItem::FromNativePath((dir / "garbage.framework").string()), false},
      {"foreign", fw::FolderItem::FromNativePath((dir / "foreign.framework").string()), false},
      {"wrong name", fw::FolderItem::FromNativePath((dir / "wrong-name.framework").string()), false},
      {"built", fw::FolderItem::FromNativePath(BuiltUpdateFramework().string()), true},
      {"reached through a link", fw::FolderItem::FromNativePath((dir / "linked.framework").string()), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // `loaded` starts as the opposite of the expected answer, so a call that throws also fails the
    // equality check instead of passing by accident.
    bool loaded = !c.loads;
    EXPECT_NO_THROW(loaded = SUUpdaterMBS::LoadFramework(c.item));
    EXPECT_EQ(loaded, c.loads);
  }
  // No failed load may show a dialog.
  EXPECT_TRUE(ft::ShownDialogs().empty());
}

// An empty or non-http feed address makes construction throw NSExceptionMBS. The message names the
// missing key, or quotes the rejected address.
TEST_F(UpdaterPluginTest, AnUnusableFeedAddressIsAnNSException) {
  struct Case {
    const char* feed;
    const char* says;
  } cases[] = {{"", "SUFeedURL"}, {"ftp://127.0.0.1/appcast.xml", "ftp://127.0.0.1/appcast.xml"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.feed);
    // Each case rewrites the bundle's Info.plist before constructing.
    WriteInfoPlist(bundle.Contents(), c.feed);
    try {
      fw::New<SUUpdaterMBS>();
      ADD_FAILURE() << "no NSExceptionMBS";
    } catch (const NSExceptionMBS& e) {
      EXPECT_NE(e.Message.find(c.says), std::string::npos) << e.Message;
      EXPECT_EQ(e.ClassName(), "NSExceptionMBS");
    }
  }
}

TEST_F(UpdaterPluginTest, ANewerVersionIsOfferedWithBothVersionsAndTheDownloadPage) {
  LoopbackServer server;
  server.Serve("/appcast.xml", LoopbackServer::Response::Feed(AppcastXml({{"1.0.0", "1.0.0"}, {"1.2", "1.2"}}, "https://www.example.org/dl")));
  WriteInfoPlist(bundle.Contents(), server.URL("/appcast.xml"), "1.0.0");
  // The background round runs first and the user's round second, against the same server, so the
  // second round expects two requests.
  for (bool user : {false, true}) {
    SCOPED_TRACE(user ? "user's check" : "background check");
    // The scripted answer presses the first button, which opens the download page and so records
    // its URL.
    ft::ScriptDialogAnswers({"Download-Seite öffnen"});
    ft::RecordShownURLs(true);
    Ref<SUUpdaterMBS> u = fw::New<SUUpdaterMBS>();
    if (user) u->checkForUpdates();
    else u->checkForUpdatesInBackground();
    // Both checks return before any dialog exists; the dialog appears only once the fetch has
    // finished.
    EXPECT_TRUE(ft::ShownDialogs().empty()) << "the check returns at once";
    WaitForCheck(server, user ? 2 : 1, 1, 0);
    ASSERT_EQ(ft::ShownDialogs().size(), 1u);
    const auto shown = ft::ShownDialogs();
    const fw::DialogSpec& d = shown[0];
    EXPECT_EQ(d.Id, "UpdateAvailable");
    EXPECT_NE(d.Message.find("Eine neue Version von Wendrik ist verfügbar."), std::string::npos) << d.Message;
    // The offered version is the newest item's shown version, 1.2, next to the installed display
    // version.
    EXPECT_NE(d.Message.find("Version 1.2 ist verfügbar – Sie haben Version 1.0.0."), std::string::npos) << d.Message;
    ASSERT_EQ(d.Buttons.size(), 2u);
    EXPECT_EQ(d.Buttons[0].Caption, "Download-Seite öffnen");
    EXPECT_EQ(d.Buttons[1].Caption, "Schließen");
    // Recording is switched on again in each round, and each round expects exactly its own one
    // URL.
    EXPECT_EQ(ft::ShownURLs(), std::vector<std::string>{"https://www.example.org/dl"});
  }
}

TEST_F(UpdaterPluginTest, NothingNewIsSilentInTheBackgroundAndSaidToTheUser) {
  LoopbackServer server;
  // The newest item, "1.0", compares equal to the installed "1.0.0", so nothing is offered.
  server.Serve("/appcast.xml", LoopbackServer::Response::Feed(AppcastXml({{"1.0", "1.0"}, {"0.9", "0.9"}})));
  WriteInfoPlist(bundle.Contents(), server.URL("/appcast.xml"), "1.0.0");
  Ref<SUUpdaterMBS> u = fw::New<SUUpdaterMBS>();
  u->checkForUpdatesInBackground();
  WaitForCheck(server, 1, 0, 1);
  EXPECT_TRUE(ft::ShownDialogs().empty());
  EXPECT_EQ(ft::LoggedLines(), std::vector<std::string>{"Update check: Wendrik 1.0.0 is up to date"});

  u->checkForUpdates();
  // The running totals are 2 requests and 2 log lines, which means the user's check writes a log
  // line too.
  WaitForCheck(server, 2, 1, 2);
  ASSERT_EQ(ft::ShownDialogs().size(), 1u);
  EXPECT_EQ(ft::ShownDialogs()[0].Id, "UpdateNone");
  EXPECT_EQ(ft::ShownDialogs()[0].Message.rfind("Wendrik ist auf dem neuesten Stand.", 0), 0u);
}

// Four unreadable feeds: broken XML, an HTML page served with status 200, HTTP 410, and a port
// with no listener. A background check only logs; the user's check shows UpdateError with the
// cause.
TEST_F(UpdaterPluginTest, AFeedThatCannotBeReadNeverCrashesAndOnlyTheUserHearsOfIt) {
  LoopbackServer server;
  server.Serve("/malformed.xml", LoopbackServer::Response::Feed("<rss><channel><item><version>9"));
  server.Serve("/page.html", LoopbackServer::Response::Page(200, "<html><body>Wartung</body></html>"));
  server.Serve("/gone.xml", LoopbackServer::Response::Page(410, "", "text/plain"));
  struct Case {
    std::string feed;
    const char* says;
  } cases[] = {
      {server.URL("/malformed.xml"), "Die Liste der Aktualisierungen ist fehlerhaft."},
      {server.URL("/page.html"), "Die Liste der Aktualisierungen ist fehlerhaft."},
      {server.URL("/gone.xml"), "HTTP 410"},
      {"http://127.0.0.1:" + std::to_string(LoopbackServer::UnusedPort()) + "/appcast.xml", "nicht erreichbar"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.feed);
    WriteInfoPlist(bundle.Contents(), c.feed);
    // Resetting the script and the log per case makes the counts below start at zero for each
    // feed.
    ft::ScriptDialogAnswers({});
    ft::CaptureLog(true);
    Ref<SUUpdaterMBS> u = fw::New<SUUpdaterMBS>();
    u->checkForUpdatesInBackground();
    // This waits on the log rather than on requests, because the unreachable port never produces a
    // request for the server to count.
    ft::WaitFor([] { return !ft::LoggedLines().empty(); }, 30000);
    EXPECT_TRUE(ft::ShownDialogs().empty());
    ASSERT_EQ(ft::LoggedLines().size(), 1u);
    EXPECT_EQ(ft::LoggedLines()[0].rfind("Update check failed: ", 0), 0u) << ft::LoggedLines()[0];

    u->checkForUpdates();
    ft::WaitFor([] { return !ft::ShownDialogs().empty(); }, 30000);
    ASSERT_EQ(ft::ShownDialogs().size(), 1u);
    EXPECT_EQ(ft::ShownDialogs()[0].Id, "UpdateError");
    EXPECT_NE(ft::ShownDialogs()[0].Message.find("Die Suche nach Aktualisierungen ist fehlgeschlagen."), std::string::npos);
    EXPECT_NE(ft::ShownDialogs()[0].Message.find(c.says), std::string::npos) << ft::ShownDialogs()[0].Message;
  }
}

// What the feed says reaches a dialog and the log on one line and cut to a sensible length, however long it is.
TEST_F(UpdaterPluginTest, LongTextsFromTheFeedAreCutInTheDialogAndTheLog) {
  // Three times 300000 is 900000 bytes, still below 1048576, so the feed is fetched and the
  // cutting is what is tested.
  const std::string huge(300000, '9');  // three times in the feed, under its 1 MiB limit
  LoopbackServer server;
  // A version of 300000 nines outranks 1.0.0 under the numeric comparison. The shown version
  // starts with "2.0", contains a newline, and ends in 300000 nines.
  server.Serve("/appcast.xml", LoopbackServer::Response::Feed(AppcastXml({{"1.0.0", "1.0.0"}, {huge, "2.0\nFake line " + huge}})));
  // A well-formed document whose root is not rss, with an element name of 1000 characters, which
  // ends up in the error text.
  server.Serve("/odd.xml", LoopbackServer::Response::Feed("<" + std::string(1000, 'x') + "/>"));
  WriteInfoPlist(bundle.Contents(), server.URL("/appcast.xml"), "1.0.0");
  ft::ScriptDialogAnswers({"Schließen"});
  Ref<SUUpdaterMBS> u = fw::New<SUUpdaterMBS>();
  u->checkForUpdates();
  WaitForCheck(server, 1, 1, 1);
  ASSERT_EQ(ft::ShownDialogs().size(), 1u);
  const std::string message = ft::ShownDialogs()[0].Message;
  // The dialog message stays under 400 characters. The newline becomes a space, and the long text
  // ends in "..." before the sentence goes on.
  EXPECT_LT(message.size(), 400u) << message.substr(0, 400);
  EXPECT_NE(message.find("Version 2.0 Fake line 999"), std::string::npos) << message.substr(0, 400);
  EXPECT_NE(message.find("99... ist verfügbar – Sie haben Version 1.0.0."), std::string::npos) << message.substr(0, 400);

  WriteInfoPlist(bundle.Contents(), server.URL("/odd.xml"), "1.0.0");
  ft::ScriptDialogAnswers({"OK"});
  Ref<SUUpdaterMBS> odd = fw::New<SUUpdaterMBS>();
  odd->checkForUpdates();
  WaitForCheck(server, 2, 1, 2);  // the new script starts a new list of dialogs
  const auto lines = ft::LoggedLines();
  ASSERT_EQ(lines.size(), 2u);
  for (const std::string& line : lines) {
    EXPECT_LT(line.size(), 300u) << line.substr(0, 300);
    // Every log line, the success line and the failure line alike, must stay under 300 characters
    // and hold no newline.
    EXPECT_EQ(line.find('\n'), std::string::npos) << line.substr(0, 300);
  }
  // The failure line quotes the start of the odd root element's name and is then cut.
  EXPECT_EQ(lines[1].rfind("Update check failed: the feed could not be read (the feed is no RSS document (root element <xxx", 0), 0u)
      << lines[1].substr(0, 300);
}
