// What the main window does when it is used: the help icons open their topics, "Fehler melden"
// opens the forum page in the forum window or, with Option held, in the browser, "Schließen" and
// the close box quit, and the getters test the class of what they answer.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "app/MenuBar1.h"
#include "app/Startup.h"
#include "checks/MainWindow.h"
#include "common/KorvidCanvas.h"
#include "framework/Framework.h"
#include "framework/Testing.h"
#include "info/ForumFenster.h"
#include "info/InfoWindow.h"
#include "info/Topics.h"
#include "kit/Binding.h"
#include "scans/Programme.h"
#include "scans/SystemExtensionsWindow.h"
#include "TestSupport.h"
#include "support/ExtensionVolume.h"
#include "support/FakeBundle.h"
#include "support/FakeKit.h"
#include "support/LoopbackServer.h"
#include "support/ProgramState.h"
#include "support/RecordingApp.h"

namespace ft = fw::testing;
using fw::Ref;

namespace {

constexpr int kPatience = 30000;  // ms: a hang, not a speed limit

// The help icons of the main window, top row first, and the topic each opens.
struct HelpIcon {
  const char* icon;
  Ref<fw::Canvas> (MainWindow::*getter)() const;
  const char* topic;  // a name in kTopics
};
const HelpIcon kHelpIcons[] = {
    {"hModell", &MainWindow::hModell, "Modell"}, {"hCPU", &MainWindow::hCPU, "CPU"},
    {"hRAM", &MainWindow::hRAM, "RAM"},          {"hHD", &MainWindow::hHD, "HD"},
    {"hVRAM", &MainWindow::hVRAM, "VRAM"},       {"hOpenCL", &MainWindow::hOpenCL, "OpenCL"},
    {"h64", &MainWindow::h64, "64"},             {"hOS", &MainWindow::hOS, "OS"},
    {"hAppStore", &MainWindow::hAppStore, "AppStore"},
};

const Topic& TopicNamed(const std::string& name) {
  for (const Topic& t : kTopics)
    if (name == t.name) return t;
  throw std::logic_error("no topic " + name);
}

// The names of the explanation window's labels that are visible.
std::set<std::string> VisibleLabels(fw::Window& w) {
  std::set<std::string> names;
  for (int i = 0; i < w.ControlCount(); ++i)
    if (auto label = fw::TryCast<fw::Label>(w.ControlAt(i)); label && label->Visible) names.insert(label->Name());
  return names;
}

// The open windows of one class.
template <class W>
int OpenWindowsOf() {
  int n = 0;
  for (const auto& w : fw::WindowList::All()) n += fw::TryCast<W>(w) ? 1 : 0;
  return n;
}

// How often the forum window's web view began to load the address.
int LoadsBegun(const std::string& url) {
  int n = 0;
  for (const auto& line : ft::LoggedLines()) n += line == "ForumFenster.web.DocumentBegin: " + url ? 1 : 0;
  return n;
}
int LoadsCompleted(const std::string& url) {
  int n = 0;
  for (const auto& line : ft::LoggedLines()) n += line == "ForumFenster.web.DocumentComplete: " + url ? 1 : 0;
  return n;
}

Ref<InfoWindow> OpenInfoWindow() { return fw::Cast<InfoWindow>(fw::WindowList::Implicit(typeid(InfoWindow))); }

class ActionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StartProgramState();
    FakeMac::Install();
    app = fw::New<RecordingApp>();
    app->MenuBar = MenuBar1::Instance();
    fw::Application::Register(app);
    main = MainWindow::Instance();
  }
  void TearDown() override {
    EXPECT_EQ(app->errors, std::vector<std::string>{});
    ResetProgramState();
  }

  // Presses on the icon and lets go at the given place in its coordinates.
  static void PressAndRelease(fw::Canvas& icon, int releaseX, int releaseY) {
    ft::MousePress(icon, 6, 6);
    ft::MouseRelease(icon, releaseX, releaseY);
    ft::ProcessEvents();
  }

  Ref<RecordingApp> app;
  Ref<MainWindow> main;
};

}  // namespace

// A press claims the click and changes nothing; the release opens the row's topic, also when it
// happens away from the icon.
TEST_F(ActionsTest, EachHelpIconOpensItsTopicOnReleaseWhereverTheButtonIsReleased) {
  for (const HelpIcon& row : kHelpIcons) {
    SCOPED_TRACE(row.icon);
    for (auto [x, y] : {std::pair{6, 6}, std::pair{-300, 200}}) {
      ft::ResetFramework();
      fw::Application::Register(app);
      main = MainWindow::Instance();
      Ref<fw::Canvas> icon = (main.Get()->*row.getter)();
      ft::MousePress(*icon, 6, 6);
      ft::ProcessEvents();
      EXPECT_FALSE(fw::WindowList::Implicit(typeid(InfoWindow))) << "nothing happens before the release";
      EXPECT_EQ(fw::WindowList::Front().Get(), main.Get());

      ft::MouseRelease(*icon, x, y);
      ft::ProcessEvents();
      Ref<InfoWindow> info = OpenInfoWindow();
      ASSERT_TRUE(info) << "released at " << x << "," << y;
      const Topic& topic = TopicNamed(row.topic);
      EXPECT_EQ(VisibleLabels(*info), (std::set<std::string>{topic.heading, topic.text}));
      EXPECT_TRUE(info->Visible);
      EXPECT_EQ(fw::WindowList::Front().Get(), info.Get());
    }
  }
}

TEST_F(ActionsTest, AnotherHelpIconSwitchesTheOneExplanationWindowToItsTopic) {
  PressAndRelease(*main->hCPU(), 6, 6);
  Ref<InfoWindow> info = OpenInfoWindow();
  ASSERT_TRUE(info);
  EXPECT_EQ(VisibleLabels(*info), (std::set<std::string>{"uCPU", "iCPU"}));

  main->Show();  // the user clicks the main window back to the front
  PressAndRelease(*main->hHD(), 6, 6);
  EXPECT_EQ(OpenInfoWindow().Get(), info.Get());
  EXPECT_EQ(OpenWindowsOf<InfoWindow>(), 1);
  EXPECT_EQ(VisibleLabels(*info), (std::set<std::string>{"uHD", "iHD"}));
  EXPECT_EQ(fw::WindowList::Front().Get(), info.Get());

  ft::Minimise(*info);  // the user minimised it: the next help icon brings it back
  main->Show();
  PressAndRelease(*main->hRAM(), 6, 6);
  EXPECT_EQ(OpenInfoWindow().Get(), info.Get());
  EXPECT_FALSE(ft::IsMinimised(*info));
  EXPECT_EQ(VisibleLabels(*info), (std::set<std::string>{"uRAM", "iRAM"}));
  EXPECT_EQ(fw::WindowList::Front().Get(), info.Get());
}

TEST_F(ActionsTest, AfterTheExplanationWindowWasClosedAHelpIconOpensANewOne) {
  PressAndRelease(*main->hOS(), 6, 6);
  Ref<InfoWindow> first = OpenInfoWindow();
  ASSERT_TRUE(first);
  ft::ClickCloseBox(*first);
  ft::ProcessEvents();
  ASSERT_TRUE(first->IsClosed());
  EXPECT_EQ(ft::QuitCode(), -1) << "closing the explanation window does not quit";

  PressAndRelease(*main->hRAM(), 6, 6);
  Ref<InfoWindow> second = OpenInfoWindow();
  ASSERT_TRUE(second);
  EXPECT_NE(second.Get(), first.Get());
  EXPECT_EQ(VisibleLabels(*second), (std::set<std::string>{"uRAM", "iRAM"}));
}

// Ctrl+W is "Schließen": it closes the explanation window when that is in front, and quits with
// the main window in front.
TEST_F(ActionsTest, CtrlWClosesTheFrontExplanationWindowAndQuitsFromTheMainWindow) {
  PressAndRelease(*main->hVRAM(), 6, 6);
  Ref<InfoWindow> info = OpenInfoWindow();
  ASSERT_TRUE(info);
  ft::PressKey(*info, "Ctrl+W");
  ft::ProcessEvents();
  EXPECT_TRUE(info->IsClosed());
  EXPECT_TRUE(main->IsOpen());
  EXPECT_EQ(ft::QuitCode(), -1);

  ft::PressKey(*main, "Ctrl+W");
  ft::ProcessEvents();
  EXPECT_EQ(ft::QuitCode(), 0);
}

TEST_F(ActionsTest, SchliessenWithTheMainWindowInFrontQuitsWithCodeZeroWhileOtherWindowsAreOpen) {
  PressAndRelease(*main->hCPU(), 6, 6);
  ASSERT_TRUE(OpenInfoWindow());
  main->Show();
  EXPECT_TRUE(fw::DoMenuCommand("FileClose"));
  EXPECT_EQ(ft::QuitCode(), 0);
  EXPECT_TRUE(OpenInfoWindow()) << "quitting, not closing: the other windows are left to the end of the program";
}

TEST_F(ActionsTest, TheCloseBoxQuitsWithCodeZeroWhateverElseIsOpen) {
  PressAndRelease(*main->hAppStore(), 6, 6);
  Ref<InfoWindow> info = OpenInfoWindow();
  ASSERT_TRUE(info);
  ASSERT_EQ(fw::WindowList::Front().Get(), info.Get()) << "the main window is behind";
  ft::ClickCloseBox(*main);
  ft::ProcessEvents();
  EXPECT_TRUE(main->IsClosed());
  EXPECT_EQ(ft::QuitCode(), 0);
  // Ending the program closes the rest; a second request to quit changes nothing.
  ft::ClickCloseBox(*info);
  fw::Application::Quit(3);
  EXPECT_EQ(ft::QuitCode(), 0);
}

// The forum page served on this machine, the publisher's host pointing at it.
class ForumTest : public ActionsTest {
 protected:
  void SetUp() override {
    server.Serve("/lib/service/wendrik.php", LoopbackServer::Response::Page(200, "<html><head><title>Forum</title></head></html>"));
    ActionsTest::SetUp();
    ft::SetExecutableFile((bundle.Contents() / "MacOS" / "Wendrik").string());  // the publisher's host
    ft::RecordShownURLs(true);
    ASSERT_EQ(ForumPageAddress(), url);
  }
  void TearDown() override {
    ActionsTest::TearDown();
    ft::RecordShownURLs(false);
    ft::SetOptionKey(std::nullopt);
  }

  // "Fehler melden" clicked, with or without Option held at that moment.
  void ClickFehlerMelden(bool option) {
    ft::SetOptionKey(option);
    ft::Click(*main->PushButton2());
    ft::SetOptionKey(std::nullopt);
    ft::ProcessEvents();
  }

  LoopbackServer server;
  FakeBundle bundle{"127.0.0.1:" + std::to_string(server.Port())};
  const std::string url = server.URL("/lib/service/wendrik.php");
};

TEST_F(ForumTest, WithOptionHeldTheBrowserOpensTheForumPageAndNoWindowOpens) {
  ClickFehlerMelden(true);
  EXPECT_EQ(ft::ShownURLs(), std::vector<std::string>{url});
  EXPECT_EQ(OpenWindowsOf<ForumFenster>(), 0);
  EXPECT_EQ(fw::WindowList::Front().Get(), main.Get());
}

TEST_F(ForumTest, EachClickWithoutOptionLoadsThePageIntoTheOneForumWindow) {
  ClickFehlerMelden(false);
  Ref<ForumFenster> forum = fw::Cast<ForumFenster>(fw::WindowList::Implicit(typeid(ForumFenster)));
  ASSERT_TRUE(forum);
  EXPECT_EQ(fw::WindowList::Front().Get(), forum.Get());
  ASSERT_TRUE(ft::WaitFor([&] { return LoadsCompleted(url) == 1; }, kPatience));
  EXPECT_EQ(forum->Title.Get(), "Forum");

  main->Show();
  ClickFehlerMelden(false);
  ASSERT_TRUE(ft::WaitFor([&] { return LoadsCompleted(url) == 2; }, kPatience));
  EXPECT_EQ(LoadsBegun(url), 2);
  EXPECT_EQ(OpenWindowsOf<ForumFenster>(), 1);
  EXPECT_EQ(fw::WindowList::Implicit(typeid(ForumFenster)).Get(), forum.Get());
  EXPECT_EQ(fw::WindowList::Front().Get(), forum.Get()) << "brought to the front again";

  // Minimised, it comes back, and loads the page again as every click does.
  ft::Minimise(*forum);
  main->Show();
  ClickFehlerMelden(false);
  EXPECT_FALSE(ft::IsMinimised(*forum));
  EXPECT_EQ(fw::WindowList::Front().Get(), forum.Get());
  ASSERT_TRUE(ft::WaitFor([&] { return LoadsCompleted(url) == 3; }, kPatience));
  EXPECT_EQ(OpenWindowsOf<ForumFenster>(), 1);
  EXPECT_TRUE(ft::ShownURLs().empty());
}

// The forum window registers no "Schließen" of its own: the command closes it, and only it.
TEST_F(ForumTest, SchliessenClosesTheForumWindowAndLeavesTheMainWindowOpen) {
  for (const char* how : {"Ctrl+W", "menu"}) {
    SCOPED_TRACE(how);
    ClickFehlerMelden(false);
    Ref<ForumFenster> forum = fw::Cast<ForumFenster>(fw::WindowList::Implicit(typeid(ForumFenster)));
    ASSERT_TRUE(forum);
    ASSERT_EQ(fw::WindowList::Front().Get(), forum.Get());
    if (std::string(how) == "menu") {
      EXPECT_TRUE(fw::DoMenuCommand("FileClose"));
    } else {
      ft::PressKey(*forum, "Ctrl+W");
    }
    ft::ProcessEvents();
    EXPECT_TRUE(forum->IsClosed());
    EXPECT_EQ(OpenWindowsOf<ForumFenster>(), 0);
    EXPECT_TRUE(main->IsOpen());
    EXPECT_EQ(ft::QuitCode(), -1);
  }
}

TEST_F(ForumTest, WithOptionHeldAnOpenForumWindowIsNeitherRaisedNorLoaded) {
  ClickFehlerMelden(false);
  Ref<ForumFenster> forum = fw::Cast<ForumFenster>(fw::WindowList::Implicit(typeid(ForumFenster)));
  ASSERT_TRUE(forum);
  ASSERT_TRUE(ft::WaitFor([&] { return LoadsCompleted(url) == 1; }, kPatience));
  main->Show();

  ClickFehlerMelden(true);
  ft::ProcessEvents(200);
  EXPECT_EQ(ft::ShownURLs(), std::vector<std::string>{url});
  EXPECT_EQ(fw::WindowList::Front().Get(), main.Get()) << "the forum window stays behind";
  EXPECT_EQ(LoadsBegun(url), 1) << "and is not loaded again";
  EXPECT_EQ(OpenWindowsOf<ForumFenster>(), 1);
}

// The two scan windows and the buttons that open them.
struct PowerPCScan {
  using Window = Programme;
  static Ref<fw::PushButton> Button(MainWindow& m) { return m.PushButton1(); }
};
struct ExtensionScan {
  using Window = SystemExtensionsWindow;
  static Ref<fw::PushButton> Button(MainWindow& m) { return m.PushButton3(); }
};

// A volume with one PowerPC application and one PowerPC extension, scanned by the bundle's own
// plug-ins and `file`.
template <class Scan>
class ScanButtonTest : public ActionsTest {
 protected:
  using W = typename Scan::Window;
  static void SetUpTestSuite() { ASSERT_GE(kit::LoadPlugIns(WENDRIK_BUNDLE "/Contents/PlugIns"), 1); }
  void SetUp() override {
    volume.Bundle("Applications/Alt.app", "com.maker.alt", extvolume::ThinPPC());
    volume.Bundle("Library/Extensions/Alt.kext", "com.maker.altkext", extvolume::ThinPPC());
    ActionsTest::SetUp();
    kit::BindAll(ProgramKitOperations());
    FakeMac::Install();  // the main window's checks keep their described Mac
  }

  void ClickButton() {
    ft::Click(*Scan::Button(*main));
    ft::ProcessEvents();
  }
  static Ref<W> Open() { return fw::Cast<W>(fw::WindowList::Implicit(typeid(W))); }
  // The scan has tested everything queued and listed the one PowerPC item.
  static bool ScanDone(W& w) {
    return w.Timer1()->Mode == 0 && w.itemsToCheck.empty() && w.List()->ListCount() == 1;
  }

  extvolume::Volume volume;
  machine::testing::ScopedEnv root{"MACSIM_ROOT", volume.Root().string()};
};
using Scans = ::testing::Types<PowerPCScan, ExtensionScan>;
TYPED_TEST_SUITE(ScanButtonTest, Scans);

// While the window is open, its button brings it to the front and starts nothing; once the user
// closed it, the button opens a new one, which scans again.
TYPED_TEST(ScanButtonTest, OpenWindowComesToTheFrontUnscannedAClosedOneIsScannedAfresh) {
  this->ClickButton();
  Ref<typename TestFixture::W> first = this->Open();
  ASSERT_TRUE(first);
  EXPECT_EQ(fw::WindowList::Front().Get(), first.Get());
  ASSERT_TRUE(ft::WaitFor([&] { return this->ScanDone(*first); }, kPatience));
  ft::ProcessEvents(100);
  ASSERT_TRUE(this->ScanDone(*first));

  this->main->Show();
  this->ClickButton();
  EXPECT_EQ(this->Open().Get(), first.Get());
  EXPECT_EQ(OpenWindowsOf<typename TestFixture::W>(), 1);
  EXPECT_EQ(fw::WindowList::Front().Get(), first.Get());
  EXPECT_TRUE(first->itemsToCheck.empty()) << "a new scan would have walked the volume at once";
  EXPECT_EQ(first->Timer1()->Mode.Get(), 0);
  EXPECT_EQ(first->List()->ListCount(), 1) << "the list is kept";

  // Minimised, it comes back unscanned too.
  ft::Minimise(*first);
  this->main->Show();
  this->ClickButton();
  EXPECT_FALSE(ft::IsMinimised(*first));
  EXPECT_EQ(fw::WindowList::Front().Get(), first.Get());
  EXPECT_EQ(OpenWindowsOf<typename TestFixture::W>(), 1);
  EXPECT_TRUE(first->itemsToCheck.empty());
  EXPECT_EQ(first->List()->ListCount(), 1);

  ft::ClickCloseBox(*first);
  ft::ProcessEvents();
  ASSERT_TRUE(first->IsClosed());
  EXPECT_EQ(ft::QuitCode(), -1);
  this->ClickButton();
  Ref<typename TestFixture::W> second = this->Open();
  ASSERT_TRUE(second);
  EXPECT_NE(second.Get(), first.Get());
  EXPECT_EQ(second->List()->ListCount(), 0);
  EXPECT_NE(second->Timer1()->Mode.Get(), 0) << "scanning";
  ASSERT_TRUE(ft::WaitFor([&] { return this->ScanDone(*second); }, kPatience));
}

// Ctrl+W in a scan window closes only that window.
TYPED_TEST(ScanButtonTest, CtrlWInTheScanWindowClosesOnlyIt) {
  this->ClickButton();
  Ref<typename TestFixture::W> scan = this->Open();
  ASSERT_TRUE(scan);
  ft::PressKey(*scan, "Ctrl+W");
  ft::ProcessEvents();
  EXPECT_TRUE(scan->IsClosed());
  EXPECT_TRUE(this->main->IsOpen());
  EXPECT_EQ(ft::QuitCode(), -1);
  EXPECT_EQ(fw::WindowList::Front().Get(), this->main.Get());
}

// A getter whose control or menu item has another class raises rather than answering it.
TEST_F(ActionsTest, GettersTestTheClassOfWhatTheyFind) {
  // A window whose controls carry the main window's names with other classes, under a menu bar
  // whose items do the same.
  class Mislabelled : public MainWindow {
   protected:
    void Layout() override {
      auto bar = fw::New<fw::MenuBar>();
      for (const char* name : {"FileQuit", "AppleAbout", "FileClose"}) {
        auto item = fw::New<fw::MenuItem>();
        item->Name = name;
        bar->Append(item);
      }
      MenuBar = bar;
    }
    void CreateControls() override {
      AddControl("Canvas1", fw::New<fw::Canvas>());    // a plain canvas, not the banner
      AddControl("iCPU", fw::New<fw::Canvas>());       // a canvas, not a label
      AddControl("PushButton1", fw::New<fw::Label>()); // a label, not a button
      AddControl("oCPU", fw::New<fw::Label>());        // a label, not a canvas
    }
    void Event_Open() override {}
  };
  Ref<Mislabelled> w = fw::ImplicitInstance<Mislabelled>();
  EXPECT_THROW(w->Canvas1(), fw::IllegalCastException);
  EXPECT_THROW(w->iCPU(), fw::IllegalCastException);
  EXPECT_THROW(w->PushButton1(), fw::IllegalCastException);
  EXPECT_THROW(w->oCPU(), fw::IllegalCastException);
  EXPECT_THROW(w->FileQuit(), fw::IllegalCastException);
  EXPECT_THROW(w->AppleAbout(), fw::IllegalCastException);
  EXPECT_TRUE(w->FileClose());
}
