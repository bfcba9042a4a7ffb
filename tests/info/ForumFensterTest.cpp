// The forum window: as built, its handlers, and real pages from a loopback server shown by the
// web engine, which is loaded only when the first web view is made.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <fstream>
#include <set>
#include <sstream>

#include "framework/Framework.h"
#include "framework/Testing.h"
#include "info/ForumFenster.h"
#include "support/FakeBundle.h"
#include "support/LoopbackServer.h"
#include "support/ProgramState.h"
#include "support/TlsLoopback.h"

extern char** environ;

namespace ft = fw::testing;

namespace {

constexpr int kPatience = 30000;  // ms: a hang, not a speed limit
constexpr const char* kForumPath = "/lib/service/wendrik.php";

const char* const kLabel1Text =
    "Falls Sie einen Fehler in unserem Wendrik gefunden haben, freuen wir uns über eine Mitteilung. Sie können "
    "in diesem Fenster die Mitteilungen anderer Anwender lesen und einen eigenen Kommentar dazu abgeben. Dieser "
    "wird nach dem Absenden im Korvid-Forum veröffentlicht.";

std::string Page(const std::string& title, const std::string& body = "<p>Forum</p>") {
  return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" + title +
         "</title></head><body style=\"margin:0\">" + body + "</body></html>";
}

bool WebEngineLoaded() {
  std::ifstream maps("/proc/self/maps");
  std::string line;
  while (std::getline(maps, line))
    if (line.find("WebEngine") != std::string::npos || line.find("libwendrik_webengine") != std::string::npos)
      return true;
  return false;
}

std::vector<fw::Ref<ForumFenster>> OpenForumWindows() {
  std::vector<fw::Ref<ForumFenster>> out;
  for (const auto& w : fw::WindowList::All())
    if (auto f = fw::TryCast<ForumFenster>(w); f && f->IsOpen()) out.push_back(f);
  return out;
}

std::string Log() {
  std::string all;
  for (const auto& line : ft::LoggedLines()) all += line + "\n";
  return all;
}

// The log lines of one kind, in order.
std::vector<std::string> LinesStartingWith(const std::string& prefix) {
  std::vector<std::string> out;
  for (const auto& line : ft::LoggedLines())
    if (line.rfind(prefix, 0) == 0) out.push_back(line);
  return out;
}

bool Logged(const std::string& line) {
  const auto lines = ft::LoggedLines();
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

bool WaitForLine(const std::string& line) {
  return ft::WaitFor([&] { return Logged(line); }, kPatience);
}

// A page that has just finished loading may not take input yet: the engine drops a click that
// comes before its first frame. Clicks again, a second apart, until `done` holds.
bool ClickUntil(fw::Control& control, int x, int y, const std::function<bool()>& done) {
  for (int attempt = 0; attempt < 20; ++attempt) {
    ft::Click(control, x, y);
    if (ft::WaitFor(done, 1000)) return true;
  }
  return false;
}

class ForumFensterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProgramState();
    ft::CaptureLog(true);
    ft::ScriptDialogAnswers({});
  }
  void TearDown() override {
    ResetProgramState();
    ft::SetDialogScript(nullptr);
  }

  // The implicit instance, shown, with the page at this address loading, as "Fehler melden" does.
  fw::Ref<ForumFenster> ShowAndLoad(const std::string& url) {
    ForumFenster::Instance()->Show();
    ForumFenster::Instance()->web()->LoadURL(url);
    return ForumFenster::Instance();
  }
};

TEST_F(ForumFensterTest, BuiltAsLaidOutWithBarVisibleAtZeroAndAnEmptyStatusLine) {
  fw::Ref<ForumFenster> w = ForumFenster::Instance();
  EXPECT_TRUE(w->IsOpen());
  EXPECT_EQ(w->Title.Get(), "Problem melden");
  EXPECT_EQ(w->Width.Get(), 600);
  EXPECT_EQ(w->Height.Get(), 600);
  EXPECT_EQ(w->MinWidth.Get(), 600);
  EXPECT_EQ(w->MinHeight.Get(), 400);
  EXPECT_TRUE(ft::IsResizable(*w));
  EXPECT_FALSE(ft::HasMaximizeButton(*w));
  EXPECT_TRUE(w->HasBackColor.Get());
  EXPECT_EQ(w->BackColor.Get(), fw::Color::FromHex(0xFFFFFF));

  struct Row {
    const char* name;
    int left, top, width, height;
    bool lockLeft, lockTop, lockRight, lockBottom;
    int tabIndex;
  };
  const Row rows[] = {
      {"Status", 0, 586, 468, 15, true, false, true, true, 1},
      {"web", 0, 88, 600, 499, true, true, true, true, 0},
      {"bar", 480, 588, 100, 15, false, false, true, true, 2},
      {"Label1", 20, 14, 560, 68, true, true, true, false, 2},
  };
  ASSERT_EQ(w->ControlCount(), 4);
  for (int i = 0; i < 4; ++i) {
    const Row& r = rows[i];
    fw::Ref<fw::Control> c = w->ControlAt(i);
    SCOPED_TRACE(r.name);
    EXPECT_EQ(c->Name(), r.name);
    EXPECT_EQ((std::vector<int>{c->Left, c->Top, c->Width, c->Height}),
              (std::vector<int>{r.left, r.top, r.width, r.height}));
    EXPECT_EQ((std::vector<bool>{c->LockLeft, c->LockTop, c->LockRight, c->LockBottom}),
              (std::vector<bool>{r.lockLeft, r.lockTop, r.lockRight, r.lockBottom}));
    EXPECT_EQ(c->TabIndex.Get(), r.tabIndex);
    EXPECT_TRUE(c->Visible.Get());
  }
  EXPECT_EQ(w->Status()->Text.Get(), "");
  EXPECT_EQ(w->Status()->TextFont.Get(), "SmallSystem");
  EXPECT_EQ(w->Label1()->Text.Get(), kLabel1Text);
  EXPECT_EQ(w->Label1()->TextFont.Get(), "System");
  EXPECT_TRUE(w->Label1()->Multiline.Get());
  EXPECT_EQ(w->bar()->Maximum.Get(), 100);
  EXPECT_EQ(w->bar()->Value.Get(), 0);

  // The window handles no menu command of its own: "Schließen" is not its business.
  EXPECT_FALSE(w->HandleMenuCommand("FileClose"));
  EXPECT_EQ(ForumFenster::Instance(), w) << "the class answers its one implicit instance";
}

TEST_F(ForumFensterTest, HandlersFollowTheirEventsWhateverTheEngineSends) {
  fw::Ref<ForumFenster> w = ForumFenster::Instance();
  fw::HTMLViewer& web = *w->web();

  // A status text is shown and logged; an empty one clears the line and is not logged.
  w->web_StatusChanged(web, "http://127.0.0.1/link");
  EXPECT_EQ(w->Status()->Text.Get(), "http://127.0.0.1/link");
  w->web_StatusChanged(web, "");
  EXPECT_EQ(w->Status()->Text.Get(), "");
  EXPECT_EQ(LinesStartingWith("ForumFenster.web.StatusChanged"),
            std::vector<std::string>{"ForumFenster.web.StatusChanged: http://127.0.0.1/link"});

  // DocumentComplete hides the bar with no progress before it; DocumentBegin shows it again at 0.
  w->web_DocumentComplete(web, "u");
  EXPECT_FALSE(w->bar()->Visible.Get());
  EXPECT_EQ(w->bar()->Value.Get(), 100);
  w->web_DocumentBegin(web, "u");
  EXPECT_TRUE(w->bar()->Visible.Get());
  EXPECT_EQ(w->bar()->Value.Get(), 0);
  w->web_DocumentProgressChanged(web, "u", 42);
  EXPECT_EQ(w->bar()->Value.Get(), 42);

  // After the first title the window no longer reads "Problem melden"; an empty one empties it.
  w->web_TitleChanged(web, "Forum");
  EXPECT_EQ(w->Title.Get(), "Forum");
  w->web_TitleChanged(web, "");
  EXPECT_EQ(w->Title.Get(), "");

  // Every CancelLoad writes a line and answers False.
  for (const char* url : {"http://127.0.0.1/", "about:blank", ""}) EXPECT_FALSE(w->web_CancelLoad(web, url));
  EXPECT_EQ(LinesStartingWith("ForumFenster.web.CancelLoad: ").size(), 3u);

  // An error message is shown as it is: a negative number, angle brackets and all.
  w->web_Error(web, -7, "<b>kaputt</b>");
  EXPECT_TRUE(Logged("Fehler -7: <b>kaputt</b>"));
  ASSERT_EQ(ft::ShownDialogs().size(), 1u);
  EXPECT_EQ(ft::ShownDialogs()[0].Message, "Fehler -7: <b>kaputt</b>");

  const std::vector<std::string> expected = {
      "ForumFenster.web.StatusChanged: http://127.0.0.1/link",
      "ForumFenster.web.DocumentComplete: u",
      "ForumFenster.web.DocumentBegin: u",
      "ForumFenster.web.DocumentProgressChanged: u",
      "ForumFenster.web.TitleChanged: Forum",
      "ForumFenster.web.TitleChanged: ",
      "ForumFenster.web.CancelLoad: http://127.0.0.1/",
      "ForumFenster.web.CancelLoad: about:blank",
      "ForumFenster.web.CancelLoad: ",
      "Fehler -7: <b>kaputt</b>",
  };
  EXPECT_EQ(ft::LoggedLines(), expected);
}

TEST_F(ForumFensterTest, TheWebEngineIsLoadedWithTheFirstWebViewAndNotBefore) {
  if (WebEngineLoaded()) {
    // An earlier test of this process made a web view: ask a fresh process of this binary, which
    // runs this test alone.
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string filter = std::string("--gtest_filter=") + test->test_suite_name() + "." + test->name();
    std::string program = "/proc/self/exe", argument = filter;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, ::environ), 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the test failed in a fresh process";
    return;
  }
  EXPECT_FALSE(WebEngineLoaded()) << "the program links no web engine";
  fw::Ref<ForumFenster> w = ForumFenster::Instance();
  EXPECT_TRUE(WebEngineLoaded());
}

TEST_F(ForumFensterTest, TheForumPageLoadsWithItsEventsLoggedAndTheBarHiddenAtTheEnd) {
  LoopbackServer server;
  server.Serve(kForumPath, LoopbackServer::Response::Page(200, Page("Korvid-Forum")));
  server.Serve("/ohne-titel", LoopbackServer::Response::Page(200, "<html><body>ohne Titel</body></html>"));
  FakeBundle bundle("127.0.0.1:" + std::to_string(server.Port()));
  const std::string url = server.URL(kForumPath);
  ASSERT_EQ(ForumPageAddress(), url) << "the publisher's host comes from the bundle";

  fw::Ref<ForumFenster> w = ShowAndLoad(ForumPageAddress());
  ASSERT_TRUE(WaitForLine("ForumFenster.web.DocumentComplete: " + url)) << Log();
  EXPECT_EQ(w->Title.Get(), "Korvid-Forum");
  EXPECT_FALSE(w->bar()->Visible.Get());
  EXPECT_EQ(w->bar()->Value.Get(), 100);
  EXPECT_TRUE(ft::ShownDialogs().empty());

  // Each event once in its place, the progress lines between the begin and the end.
  std::vector<std::string> lines = ft::LoggedLines();
  lines.erase(std::remove(lines.begin(), lines.end(), "ForumFenster.web.DocumentProgressChanged: " + url), lines.end());
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "ForumFenster.web.CancelLoad: " + url,
                       "ForumFenster.web.DocumentBegin: " + url,
                       "ForumFenster.web.TitleChanged: Korvid-Forum",
                       "ForumFenster.web.SecurityChanged: False",
                       "ForumFenster.web.DocumentComplete: " + url,
                   }))
      << Log();
  EXPECT_FALSE(LinesStartingWith("ForumFenster.web.DocumentProgressChanged: " + url).empty());

  // A page without a title of its own leaves the window without one; the security is unchanged.
  ft::CaptureLog(true);
  w->web()->LoadURL(server.URL("/ohne-titel"));
  ASSERT_TRUE(WaitForLine("ForumFenster.web.DocumentComplete: " + server.URL("/ohne-titel"))) << Log();
  EXPECT_EQ(w->Title.Get(), "");
  EXPECT_EQ(LinesStartingWith("ForumFenster.web.TitleChanged"),
            std::vector<std::string>{"ForumFenster.web.TitleChanged: "});
  EXPECT_TRUE(LinesStartingWith("ForumFenster.web.SecurityChanged").empty()) << Log();
}

TEST_F(ForumFensterTest, ARefusedConnectionIsReportedWithTheEnginesNegativeNumber) {
  const std::string url = "http://127.0.0.1:" + std::to_string(LoopbackServer::UnusedPort()) + "/";
  fw::Ref<ForumFenster> w = ShowAndLoad(url);
  ASSERT_TRUE(WaitForLine("ForumFenster.web.DocumentComplete: " + url)) << Log();
  const std::vector<std::string> errors = LinesStartingWith("Fehler ");
  ASSERT_EQ(errors.size(), 1u) << Log();
  EXPECT_EQ(errors[0], "Fehler -102: net::ERR_CONNECTION_REFUSED");
  ASSERT_EQ(ft::ShownDialogs().size(), 1u);
  EXPECT_EQ(ft::ShownDialogs()[0].Id, "MsgBox");
  EXPECT_EQ(ft::ShownDialogs()[0].Message, errors[0]);
  EXPECT_FALSE(w->bar()->Visible.Get()) << "DocumentComplete follows a failed load too";
  EXPECT_TRUE(w->IsOpen());
  EXPECT_TRUE(LinesStartingWith("ForumFenster.web.TitleChanged").empty()) << Log();
  EXPECT_EQ(w->Title.Get(), "Problem melden");
}

// A failed load reaches the program through its error event alone: the view keeps the page it
// showed, with its title, instead of an error page of the engine's own.
TEST_F(ForumFensterTest, AFailedLoadLeavesThePageAndTitleShown) {
  LoopbackServer server;
  server.Serve(kForumPath, LoopbackServer::Response::Page(200, Page("Korvid-Forum", "<div style=\"height:2000px;background:#2080C0\"></div>")));
  const std::string url = server.URL(kForumPath);
  fw::Ref<ForumFenster> w = ShowAndLoad(url);
  ASSERT_TRUE(WaitForLine("ForumFenster.web.DocumentComplete: " + url)) << Log();
  auto shownColour = [&w] {
    fw::Ref<fw::Picture> shot = ft::Grab(*w->web());
    return shot->PixelAt(shot->Width() / 2, shot->Height() / 2);
  };
  ASSERT_TRUE(ft::WaitFor([&] { return shownColour() == fw::Color::FromHex(0x2080C0); }, kPatience));

  for (const std::string& failing : {"http://127.0.0.1:" + std::to_string(LoopbackServer::UnusedPort()) + "/",
                                     "http://localhost:" + std::to_string(LoopbackServer::UnusedPort()) + "/"}) {
    SCOPED_TRACE(failing);
    ft::CaptureLog(true);
    ft::ScriptDialogAnswers({});
    w->web()->LoadURL(failing);
    ASSERT_TRUE(WaitForLine("ForumFenster.web.DocumentComplete: " + failing)) << Log();
    ft::ProcessEvents(300);  // an error page, were one shown, would be drawn and titled by now
    EXPECT_EQ(LinesStartingWith("Fehler "), std::vector<std::string>{"Fehler -102: net::ERR_CONNECTION_REFUSED"});
    ASSERT_EQ(ft::ShownDialogs().size(), 1u);
    EXPECT_TRUE(LinesStartingWith("ForumFenster.web.TitleChanged").empty()) << Log();
    EXPECT_EQ(w->Title.Get(), "Korvid-Forum");
    EXPECT_EQ(shownColour(), fw::Color::FromHex(0x2080C0)) << "the page shown before stays";
  }
}

// The engine speaks German too: its language, as a page's scripts see it.
TEST_F(ForumFensterTest, TheEnginesLanguageIsGerman) {
  LoopbackServer server;
  server.Serve("/sprache", LoopbackServer::Response::Page(
                               200, "<html><body><script>document.title = 'Sprache ' + navigator.language;</script></body></html>"));
  ShowAndLoad(server.URL("/sprache"));
  ASSERT_TRUE(WaitForLine("ForumFenster.web.DocumentComplete: " + server.URL("/sprache"))) << Log();
  EXPECT_EQ(LinesStartingWith("ForumFenster.web.TitleChanged"), std::vector<std::string>{"ForumFenster.web.TitleChanged: Sprache de"});
}

TEST_F(ForumFensterTest, ASelfSignedCertificateIsRefusedNeverAccepted) {
  TlsLoopback tls;
  LoopbackServer server(tls.Wrapper(), "https");
  server.Serve("/", LoopbackServer::Response::Page(200, Page("Geheim")));
  const std::string url = server.URL("/");
  fw::Ref<ForumFenster> w = ShowAndLoad(url);
  ASSERT_TRUE(WaitForLine("ForumFenster.web.DocumentComplete: " + url)) << Log();
  const std::vector<std::string> errors = LinesStartingWith("Fehler ");
  ASSERT_EQ(errors.size(), 1u) << Log();
  EXPECT_EQ(errors[0], "Fehler -202: net::ERR_CERT_AUTHORITY_INVALID");
  ASSERT_EQ(ft::ShownDialogs().size(), 1u);
  EXPECT_EQ(ft::ShownDialogs()[0].Message, errors[0]);
  EXPECT_EQ(server.Requests(), 0) << "no request went over the refused connection";
  EXPECT_FALSE(Logged("ForumFenster.web.TitleChanged: Geheim"));
  EXPECT_FALSE(Logged("ForumFenster.web.SecurityChanged: True"));
}

TEST_F(ForumFensterTest, ALinkToANewWindowOpensAFurtherForumWindow) {
  LoopbackServer server;
  // Two links, one above the other: one to a page that never answers, one to a page with a title.
  const std::string links =
      "<a href=\"/haengt\" target=\"_blank\" style=\"display:block;height:100px;background:#ccf\">eins</a>"
      "<a href=\"/neu\" target=\"_blank\" style=\"display:block;height:100px;background:#cfc\">zwei</a>";
  server.Serve(kForumPath, LoopbackServer::Response::Page(200, Page("Korvid-Forum", links)));
  server.Serve("/haengt", LoopbackServer::Response::Hang());
  server.Serve("/neu", LoopbackServer::Response::Page(200, Page("Neue Seite")));
  const std::string url = server.URL(kForumPath);
  fw::Ref<ForumFenster> first = ShowAndLoad(url);
  ASSERT_TRUE(WaitForLine("ForumFenster.web.DocumentComplete: " + url)) << Log();

  // Until its page reports a title, the further window is a fresh forum window.
  ASSERT_TRUE(ClickUntil(*first->web(), 50, 50, [] { return OpenForumWindows().size() == 2; })) << Log();
  ASSERT_TRUE(WaitForLine("ForumFenster.web.CancelLoad: " + server.URL("/haengt"))) << Log();
  ft::ProcessEvents(300);
  fw::Ref<ForumFenster> second;
  for (auto& f : OpenForumWindows())
    if (f != first) second = f;
  ASSERT_TRUE(second);
  EXPECT_EQ(second->Title.Get(), "Problem melden");
  EXPECT_EQ(second->Label1()->Text.Get(), kLabel1Text);
  EXPECT_EQ(second->Status()->Text.Get(), "");
  EXPECT_TRUE(second->bar()->Visible.Get());
  EXPECT_TRUE(Logged("ForumFenster.web.NewWindow"));

  // A page that has a title gives it to its window; the first window stays as it was.
  first->Show();
  ft::Click(*first->web(), 50, 150);
  ASSERT_TRUE(WaitForLine("ForumFenster.web.TitleChanged: Neue Seite")) << Log();
  ASSERT_EQ(OpenForumWindows().size(), 3u);
  std::vector<std::string> titles;
  for (auto& f : OpenForumWindows()) titles.push_back(f->Title);
  std::sort(titles.begin(), titles.end());
  EXPECT_EQ(titles, (std::vector<std::string>{"Korvid-Forum", "Neue Seite", "Problem melden"}));
  EXPECT_EQ(first->Title.Get(), "Korvid-Forum");
  EXPECT_EQ(LinesStartingWith("ForumFenster.web.NewWindow").size(), 2u);

  // The class still answers the window it built itself, not one a page asked for.
  EXPECT_EQ(ForumFenster::Instance(), first);
}

TEST_F(ForumFensterTest, TheEditMenuWorksOnThePageInTheFocusedWebView) {
  LoopbackServer server;
  // Whatever is typed or pasted into the field becomes the page's title, where the test sees it.
  const std::string body =
      "<p id=\"text\">Kopiertext</p>"
      "<input id=\"field\" style=\"position:absolute;left:0;top:100px;width:300px;height:40px\" "
      "oninput=\"document.title = this.value\">";
  server.Serve("/edit", LoopbackServer::Response::Page(200, Page("Bearbeiten", body)));
  const std::string url = server.URL("/edit");
  fw::Ref<ForumFenster> w = ShowAndLoad(url);
  ASSERT_TRUE(WaitForLine("ForumFenster.web.DocumentComplete: " + url)) << Log();

  ASSERT_TRUE(ClickUntil(*w->web(), 20, 20, [&] { return w->web()->HasFocus(); }));  // into the page's text
  EXPECT_TRUE(fw::DoMenuCommand("EditSelectAll"));
  ft::ProcessEvents(200);
  EXPECT_TRUE(fw::DoMenuCommand("EditCopy"));
  ft::ProcessEvents(200);

  ft::Click(*w->web(), 100, 120);  // into the field
  ft::ProcessEvents(200);
  EXPECT_TRUE(fw::DoMenuCommand("EditPaste"));
  ASSERT_TRUE(ft::WaitFor([&] { return w->Title.Get().find("Kopiertext") != std::string::npos; }, kPatience)) << Log();

  // Cut takes the field's text away; Paste brings it back; Clear deletes it.
  EXPECT_TRUE(fw::DoMenuCommand("EditSelectAll"));
  ft::ProcessEvents(200);
  EXPECT_TRUE(fw::DoMenuCommand("EditCut"));
  ASSERT_TRUE(ft::WaitFor([&] { return w->Title.Get().empty(); }, kPatience)) << Log();
  EXPECT_TRUE(fw::DoMenuCommand("EditPaste"));
  ASSERT_TRUE(ft::WaitFor([&] { return w->Title.Get().find("Kopiertext") != std::string::npos; }, kPatience)) << Log();
  EXPECT_TRUE(fw::DoMenuCommand("EditSelectAll"));
  ft::ProcessEvents(200);
  EXPECT_TRUE(fw::DoMenuCommand("EditClear"));
  ASSERT_TRUE(ft::WaitFor([&] { return w->Title.Get().empty(); }, kPatience)) << Log();

  EXPECT_FALSE(fw::DoMenuCommand("EditUndo")) << "Undo is bound to nothing";
}

TEST_F(ForumFensterTest, AWebViewKeptPastItsClosedWindowIsInert) {
  // The page would change its title and ask something a little after it has loaded.
  LoopbackServer server;
  const std::string later = "<script>setTimeout(function() { document.title = 'Danach'; alert('Danach'); }, 300)</script>";
  server.Serve("/", LoopbackServer::Response::Page(200, Page("Vorher", later)));
  server.Serve("/weiter", LoopbackServer::Response::Page(200, Page("Weiter")));
  fw::Ref<ForumFenster> w = ShowAndLoad(server.URL("/"));
  ASSERT_TRUE(WaitForLine("ForumFenster.web.DocumentComplete: " + server.URL("/"))) << Log();
  fw::Ref<fw::HTMLViewer> web = w->web();
  w->Close();
  ft::CaptureLog(true);
  web->LoadURL(server.URL("/weiter"));
  EXPECT_FALSE(web->SelectAll());
  ft::ProcessEvents(1000);
  EXPECT_EQ(Log(), "");
  EXPECT_TRUE(ft::ShownDialogs().empty());
  const auto paths = server.RequestedPaths();
  EXPECT_EQ(std::count(paths.begin(), paths.end(), "/weiter"), 0) << "nothing more is loaded";
}

TEST_F(ForumFensterTest, APagesOwnDialogsAreModalDialogsOfTheProgram) {
  // The page asks, and shows in its title what it was answered.
  LoopbackServer server;
  const std::string script =
      "<script>alert('Willkommen'); var ok = confirm('Absenden?'); var name = prompt('Name?');"
      "document.title = 'ok=' + ok + ' name=' + name;</script>";
  server.Serve("/fragt", LoopbackServer::Response::Page(200, Page("", script)));
  fw::testing::SetDialogScript([](const fw::DialogSpec& d) {
    fw::DialogResult r;
    r.Button = d.Message == "Absenden?" ? 1 : 0;  // cancels the confirmation only
    r.Comment = "Anja";
    return r;
  });
  fw::Ref<ForumFenster> w = ShowAndLoad(server.URL("/fragt"));
  ASSERT_TRUE(WaitForLine("ForumFenster.web.TitleChanged: ok=false name=Anja")) << Log();
  std::vector<std::string> asked;
  for (const auto& d : ft::ShownDialogs()) asked.push_back(d.Id + " " + d.Message + (d.CommentField ? " [Eingabe]" : ""));
  EXPECT_EQ(asked, (std::vector<std::string>{"WebPage Willkommen", "WebPage Absenden?", "WebPage Name? [Eingabe]"}));
}

}  // namespace

// A process that showed a page ends cleanly however it leaves its web view: the view, its page and
// their profile go before the web engine winds down with the application, and the engine before
// the exit handlers. glibc's own checks and freed memory filled with garbage show a late write into
// freed memory as an abort; each way is run twice.
TEST(ForumFensterExitTest, AProcessThatShowedAPageEndsCleanlyWhateverBecameOfItsWebView) {
  for (const char* mode : {"closed", "open", "held"}) {
    for (int run = 0; run < 2; ++run) {
      SCOPED_TRACE(std::string(mode) + ", run " + std::to_string(run + 1));
      char errorsName[] = "/tmp/wendrik-web-exit-XXXXXX";
      const int errorsFd = mkstemp(errorsName);
      ASSERT_GE(errorsFd, 0);
      close(errorsFd);
      std::vector<std::string> env = {"QT_QPA_PLATFORM=offscreen", "MALLOC_CHECK_=3", "MALLOC_PERTURB_=165"};
      for (char** e = environ; *e; ++e)
        if (std::string entry = *e; entry.rfind("QT_QPA_PLATFORM=", 0) && entry.rfind("MALLOC_", 0)) env.push_back(entry);
      std::vector<char*> envp;
      for (std::string& e : env) envp.push_back(e.data());
      envp.push_back(nullptr);
      std::string program = WEB_EXIT, argument = mode;
      char* argv[] = {program.data(), argument.data(), nullptr};
      posix_spawn_file_actions_t actions;
      posix_spawn_file_actions_init(&actions);
      posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
      posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errorsName, O_WRONLY | O_TRUNC, 0);
      pid_t pid = 0;
      const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data());
      posix_spawn_file_actions_destroy(&actions);
      ASSERT_EQ(spawned, 0);
      int status = 0;
      ASSERT_EQ(waitpid(pid, &status, 0), pid);
      std::stringstream errors;
      errors << std::ifstream(errorsName).rdbuf();
      std::filesystem::remove(errorsName);
      ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status) << "\n" << errors.str();
      EXPECT_EQ(WEXITSTATUS(status), 0) << errors.str();
      // The engine's own word for a page left behind when its profile goes.
      EXPECT_EQ(errors.str().find("WebEnginePage still not deleted"), std::string::npos) << errors.str();
    }
  }
}

namespace {

// Every entry below the folder, as paths relative to it; the top level only where `depth` is 1.
std::set<std::string> Listing(const std::filesystem::path& folder, int depth = 8) {
  std::set<std::string> out;
  std::error_code ec;
  for (auto it = std::filesystem::recursive_directory_iterator(folder, ec); !ec && it != std::filesystem::recursive_directory_iterator();
       it.increment(ec)) {
    if (it.depth() >= depth) {
      it.disable_recursion_pending();
      continue;
    }
    out.insert(std::filesystem::relative(it->path(), folder).string());
  }
  return out;
}

// The caches and the certificate database the web engine and the graphics drivers would write
// into a home folder.
std::set<std::string> EngineTraces(const std::filesystem::path& home) {
  std::set<std::string> out;
  for (const std::string& entry : Listing(home / ".pki", 2)) out.insert(".pki/" + entry);
  for (const std::string& entry : Listing(home / ".cache", 2))
    if (entry.rfind("mesa_shader_cache", 0) == 0 || entry.rfind("qtshadercache", 0) == 0) out.insert(".cache/" + entry);
  for (const std::string& entry : Listing(home / ".local/share", 3))
    if (entry.find("QtWebEngine") != std::string::npos) out.insert(".local/share/" + entry);
  return out;
}

// Runs web_exit, the forum window on a page over https, with HOME, the temporary folder and the
// session's runtime folder of the test's own; answers its exit status.
int RunWebSession(const std::string& home, const std::string& temp, const std::string& runtime) {
  std::vector<std::string> env = {"QT_QPA_PLATFORM=offscreen", "HOME=" + home, "TMPDIR=" + temp,
                                  "XDG_RUNTIME_DIR=" + runtime, "FW_DIALOG_ANSWERS="};
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    bool ours = false;
    for (const char* name : {"QT_QPA_PLATFORM=", "HOME=", "TMPDIR=", "XDG_RUNTIME_DIR=", "FW_DIALOG_ANSWERS=",
                             "XDG_DATA_HOME=", "XDG_CACHE_HOME="})
      ours |= entry.rfind(name, 0) == 0;
    if (!ours) env.push_back(entry);
  }
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string program = WEB_EXIT, mode = "closed", scheme = "https";
  char* argv[] = {program.data(), mode.data(), scheme.data(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

}  // namespace

// The program writes no files: a forum session over https leaves nothing in the user's home (nor
// in the home of the user's account, where the graphics drivers put their caches whatever HOME
// says), and the folder the web engine wrote into is gone when the program has ended.
TEST(ForumFensterFilesTest, AWebSessionLeavesNothingBehind) {
  char homeName[] = "/tmp/wendrik-home-XXXXXX", tempName[] = "/tmp/wendrik-temp-XXXXXX",
       runtimeName[] = "/tmp/wendrik-runtime-XXXXXX";
  ASSERT_TRUE(mkdtemp(homeName));
  ASSERT_TRUE(mkdtemp(tempName));
  ASSERT_TRUE(mkdtemp(runtimeName));
  const std::filesystem::path home = homeName, temp = tempName, runtime = runtimeName;
  const passwd* account = getpwuid(getuid());
  const std::filesystem::path accountHome = account && account->pw_dir ? account->pw_dir : "";
  const std::set<std::string> accountBefore = accountHome.empty() ? std::set<std::string>{} : EngineTraces(accountHome);

  EXPECT_EQ(RunWebSession(home, temp, runtime), 0) << "the page did not load, or the process did not end cleanly";

  EXPECT_EQ(Listing(home), std::set<std::string>{}) << "written into HOME";
  EXPECT_EQ(Listing(temp), std::set<std::string>{}) << "left in the temporary folder";
  if (!accountHome.empty() && accountHome != home) {
    std::set<std::string> added;
    for (const std::string& entry : EngineTraces(accountHome))
      if (!accountBefore.count(entry)) added.insert(entry);
    EXPECT_EQ(added, std::set<std::string>{}) << "written into " << accountHome;
  }
  std::error_code ec;
  std::filesystem::remove_all(home, ec);
  std::filesystem::remove_all(temp, ec);
  std::filesystem::remove_all(runtime, ec);
}

// While the web engine writes into its private folder, a program started for the user (the
// browser, through xdg-open) still starts in the user's own home.
TEST_F(ForumFensterTest, TheBrowserStartsInTheUsersHomeWhileAPageIsShown) {
  if (WebEngineLoaded()) GTEST_SKIP() << "an earlier test of this process started the web engine";
  const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
  char folderName[] = "/tmp/wendrik-xdg-XXXXXX";
  ASSERT_TRUE(mkdtemp(folderName));
  const std::filesystem::path folder = folderName;
  std::ofstream(folder / "xdg-open") << "#!/bin/sh\nprintf '%s|%s' \"$HOME\" \"$1\" > \"$0.tmp\" && mv \"$0.tmp\" \"$0.seen\"\n";
  std::filesystem::permissions(folder / "xdg-open", std::filesystem::perms::owner_all);
  const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
  setenv("PATH", (folder.string() + ":" + path).c_str(), 1);

  ForumFenster::Instance()->Show();
  ft::RecordShownURLs(false);
  fw::ShowURL("http://www.korvid.example/");
  std::string seen;
  ft::WaitFor([&] { return std::getline(std::ifstream(folder / "xdg-open.seen"), seen) && !seen.empty(); }, kPatience);
  setenv("PATH", path.c_str(), 1);
  EXPECT_EQ(seen, home + "|http://www.korvid.example/");
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
}
