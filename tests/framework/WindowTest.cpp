#include <gtest/gtest.h>

#include "framework/Framework.h"
#include "framework/Runtime.h"
#include "framework/Testing.h"
#include "support/RecordingApp.h"

using namespace fw;
namespace ft = fw::testing;

namespace {

std::vector<std::string> g_trace;

class TraceWindow : public Window {
 public:
  static Ref<TraceWindow> Instance() { return ImplicitInstance<TraceWindow>(); }

 protected:
  void Layout() override {
    g_trace.push_back("Layout");
    Title = "Trace";
    Width = 200;
    Height = 100;
  }
  void CreateControls() override {
    g_trace.push_back("CreateControls");
    Ref<PushButton> b = New<PushButton>();
    AddControl("Go", b);
    b->Caption = "Go";
    b->Left = 10;
    b->Top = 10;
    b->Width = 80;
    b->Height = 20;
    b->Action.Bind(this, &TraceWindow::Go_Action);
    Ref<Label> l = New<Label>();
    AddControl("Caption", l);
    l->Open.Bind([](Label&) { g_trace.push_back("Caption.Open"); });
  }
  void AddMenuHandlers() override {
    g_trace.push_back("AddMenuHandlers");
    AddMenuHandler("FileClose", [this] {
      Close();
      return true;
    });
  }
  void Event_Open() override { g_trace.push_back("Open"); }
  void Event_Close() override { g_trace.push_back("Close"); }

 public:
  void Go_Action(PushButton&) { throw NilObjectException("raised in Go"); }
};

class PlainWindow : public Window {
 protected:
  void Layout() override { Title = "Plain"; }
};

class HiddenWindow : public Window {
 protected:
  void Layout() override { Visible = false; }
  void CreateControls() override {
    Ref<Label> l = New<Label>();
    AddControl("Note", l);
    l->Left = 400;
    l->Open.Bind([](Label& sender) {
      g_trace.push_back("Note.Open");
      sender.Left = 20;
    });
  }
  void Event_Open() override { g_trace.push_back("Hidden.Open"); }
};

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ft::ResetFramework();
    g_trace.clear();
    app = New<RecordingApp>();
    Application::Register(app);
  }
  void TearDown() override { ft::ResetFramework(); }
  Ref<RecordingApp> app;
};

}  // namespace

TEST_F(WindowTest, BuildingRaisesItsEventsInOrder) {
  Ref<TraceWindow> w = TraceWindow::Instance();
  EXPECT_EQ(g_trace, (std::vector<std::string>{"Layout", "CreateControls", "AddMenuHandlers", "Caption.Open", "Open"}));
  EXPECT_TRUE(w->IsOpen());
}

TEST_F(WindowTest, OneImplicitInstancePerClassAndAClosedWindowIsGone) {
  Ref<TraceWindow> first = TraceWindow::Instance();
  EXPECT_EQ(TraceWindow::Instance(), first);
  Ref<PlainWindow> other = ImplicitInstance<PlainWindow>();
  EXPECT_FALSE(Ref<Window>(other) == Ref<Window>(first));
  first->Close();
  EXPECT_TRUE(first->IsClosed());
  EXPECT_FALSE(first->ControlNamed("Go")) << "a closed window's controls are gone";
  g_trace.clear();
  Ref<TraceWindow> second = TraceWindow::Instance();
  EXPECT_FALSE(second == first);
  EXPECT_EQ(g_trace.front(), "Layout");
}

TEST_F(WindowTest, AHiddenWindowOpensItsControlsWhenBuiltAndItselfWhenFirstShown) {
  Ref<HiddenWindow> w = ImplicitInstance<HiddenWindow>();
  EXPECT_EQ(g_trace, std::vector<std::string>{"Note.Open"});
  EXPECT_EQ(w->ControlAs<Label>("Note")->Left.Get(), 20) << "moved by its Open event before the window shows";
  EXPECT_EQ(ImplicitInstance<HiddenWindow>(), w) << "a hidden window is still the implicit instance";
  w->Show();
  w->Show();
  EXPECT_EQ(g_trace, (std::vector<std::string>{"Note.Open", "Hidden.Open"}));
}

// The Mac's interface face stands in as the system face; its weight comes from Bold alone.
TEST_F(WindowTest, LucidaGrandeBoldIsBoldOnlyWhereBoldIsSet) {
  struct Pair : Window {
    void CreateControls() override {
      for (bool bold : {false, true}) {
        Ref<Label> l = New<Label>();
        AddControl(bold ? "Bold" : "Regular", l);
        l->TextSize = 13;
        l->Width = 300;
        l->Height = 20;
        l->TextFont = "Lucida Grande Bold";
        l->Bold = bold;
        l->Text = "Wenn Sie hier eine rote Ampel bekommen";
      }
    }
  };
  Ref<Pair> w = ImplicitInstance<Pair>();
  auto ink = [&](const char* name) {
    Ref<Picture> shot = ft::Grab(*w->ControlAs<Label>(name));
    int dark = 0;
    for (int y = 0; y < shot->Height(); ++y)
      for (int x = 0; x < shot->Width(); ++x) dark += shot->PixelAt(x, y).Red < 0x80;
    return dark;
  };
  const int regular = ink("Regular"), bold = ink("Bold");
  EXPECT_GT(regular, 100);
  EXPECT_GT(bold, regular * 5 / 4) << "regular " << regular << ", bold " << bold;
}

TEST_F(WindowTest, ControlsAreFoundByNameWithAClassTest) {
  Ref<TraceWindow> w = TraceWindow::Instance();
  EXPECT_TRUE(w->ControlAs<PushButton>("Go"));
  EXPECT_FALSE(w->ControlAs<PushButton>("Missing"));
  EXPECT_THROW(w->ControlAs<Label>("Go"), IllegalCastException);
}

TEST_F(WindowTest, AnExceptionInAnEventHandlerReachesTheApplicationAndTheProgramGoesOn) {
  Ref<TraceWindow> w = TraceWindow::Instance();
  Ref<PushButton> go = w->ControlAs<PushButton>("Go");
  ft::Click(*go);
  ft::Click(*go);
  ASSERT_EQ(app->errors.size(), 2u);
  EXPECT_EQ(app->errors[0], "NilObjectException in TraceWindow.Go.Action: raised in Go");
  EXPECT_TRUE(w->IsOpen());
  EXPECT_EQ(ft::QuitCode(), -1);
}

TEST_F(WindowTest, AnUnhandledExceptionTheApplicationDeclinesQuitsWithCodeOne) {
  struct DecliningApp : Application {
    bool Event_UnhandledException(const RuntimeException&) override { return false; }
  };
  Application::Register(New<DecliningApp>());
  ft::ScriptDialogAnswers({"OK"});
  ft::CaptureLog(true);
  Runtime::Dispatch("Test", [] { throw std::runtime_error("boom"); });
  EXPECT_EQ(ft::QuitCode(), 1);
  EXPECT_TRUE(ft::LogContains("boom"));
  ASSERT_EQ(ft::ShownDialogs().size(), 1u);
  EXPECT_NE(ft::ShownDialogs()[0].Message.find("boom"), std::string::npos) << "the message says what failed";
  ft::CaptureLog(false);
  ft::SetDialogScript(nullptr);
}

TEST_F(WindowTest, CanvasMouseUpFollowsAClaimedMouseDownWherever) {
  struct Target : Window {
    std::vector<std::string> seen;
    void CreateControls() override {
      Ref<Canvas> c = New<Canvas>();
      AddControl("C", c);
      c->Width = 13;
      c->Height = 13;
      c->MouseDown.Bind([this](Canvas&, int x, int y) {
        seen.push_back("down " + std::to_string(x) + "," + std::to_string(y));
        return claim;
      });
      c->MouseUp.Bind([this](Canvas&, int x, int y) { seen.push_back("up " + std::to_string(x) + "," + std::to_string(y)); });
    }
    bool claim = true;
  };
  Ref<Target> w = ImplicitInstance<Target>();
  Ref<Canvas> c = w->ControlAs<Canvas>("C");
  ft::MousePress(*c, 5, 5);
  ft::MouseRelease(*c, 300, -40);
  EXPECT_EQ(w->seen, (std::vector<std::string>{"down 5,5", "up 300,-40"}));
  w->claim = false;
  w->seen.clear();
  ft::Click(*c, 2, 2);
  EXPECT_EQ(w->seen, std::vector<std::string>{"down 2,2"}) << "an unclaimed press gets no MouseUp";
}

TEST_F(WindowTest, MenuCommandsGoToTheFrontWindowThenTheApplication) {
  Ref<MenuBar> bar = New<MenuBar>();
  Ref<MenuItem> file = New<MenuItem>();
  file->Name = "FileMenu";
  file->Text = "Ablage";
  bar->Append(file);
  for (auto [name, text] : {std::pair{"FileClose", "Schließen"}, std::pair{"AppleAbout", "Über..."}}) {
    Ref<MenuItem> item = New<MenuItem>();
    item->Name = name;
    item->Text = text;
    file->Append(item);
  }
  Ref<QuitMenuItem> quit = New<QuitMenuItem>();
  quit->Name = "FileQuit";
  quit->Text = "E&xit";
  file->Append(quit);
  app->MenuBar = bar;
  int about = 0;
  app->AddMenuHandler("AppleAbout", [&] { return ++about > 0; });

  Ref<TraceWindow> trace = TraceWindow::Instance();
  Ref<PlainWindow> plain = ImplicitInstance<PlainWindow>();
  plain->Show();
  EXPECT_EQ(WindowList::Front(), Ref<Window>(plain));
  EXPECT_FALSE(DoMenuCommand("FileClose")) << "no handler in the front window, none in the application";
  EXPECT_FALSE(trace->IsClosed());
  EXPECT_TRUE(DoMenuCommand("AppleAbout"));
  EXPECT_EQ(about, 1);
  EXPECT_FALSE(DoMenuCommand("EditUndo"));

  trace->Show();
  EXPECT_TRUE(DoMenuCommand("FileClose"));
  EXPECT_TRUE(trace->IsClosed());
  EXPECT_EQ(ft::QuitCode(), -1);
  EXPECT_TRUE(DoMenuCommand("FileQuit")) << "the framework quits for an unhandled quit item";
  EXPECT_EQ(ft::QuitCode(), 0);
  EXPECT_EQ(ft::ShownMenuTitles(*plain), std::vector<std::string>{"Ablage"});
  EXPECT_EQ(ft::ShownMenuItems(*plain, 0), (std::vector<std::string>{"Schließen", "Über...", "E&xit"}));
}

TEST_F(WindowTest, TimersFireOnTheEventLoopAndStopWithTheirWindow) {
  struct Ticking : Window {
    int ticks = 0;
    void CreateControls() override {
      Ref<Timer> t = New<Timer>();
      AddControl("T", t);
      t->Period = 5;
      t->Mode = 2;
      t->Action.Bind([this](Timer&) { ++ticks; });
    }
  };
  Ref<Ticking> w = ImplicitInstance<Ticking>();
  ASSERT_TRUE(ft::WaitFor([&] { return w->ticks >= 3; }, 5000));
  w->Close();
  int after = w->ticks;
  ft::ProcessEvents(50);
  EXPECT_EQ(w->ticks, after);
}

TEST_F(WindowTest, LockedControlsFollowTheWindowEdges) {
  struct Growing : Window {
    void Layout() override {
      Width = 640;
      Height = 400;
      MinWidth = 640;
      Resizeable = true;
    }
    void CreateControls() override {
      Ref<Canvas> banner = New<Canvas>();
      AddControl("Banner", banner);
      banner->Width = 640;
      banner->Height = 58;
      banner->LockLeft = true;
      banner->LockRight = true;
      Ref<PushButton> button = New<PushButton>();
      AddControl("Button", button);
      button->Left = 488;
      button->Top = 300;
      button->Width = 132;
      button->Height = 20;
      button->LockRight = true;
      button->LockBottom = true;
    }
  };
  Ref<Growing> w = ImplicitInstance<Growing>();
  EXPECT_TRUE(ft::IsResizable(*w));
  w->Width = 900;
  w->Height = 450;
  ft::ProcessEvents();
  EXPECT_EQ(w->ControlAs<Canvas>("Banner")->Width.Get(), 900);
  EXPECT_EQ(w->ControlAs<PushButton>("Button")->Left.Get(), 748);
  EXPECT_EQ(w->ControlAs<PushButton>("Button")->Top.Get(), 350);
}

TEST_F(WindowTest, TheCloseBoxRaisesCloseOnce) {
  Ref<TraceWindow> w = TraceWindow::Instance();
  g_trace.clear();
  ft::ClickCloseBox(*w);
  w->Close();
  EXPECT_EQ(g_trace, std::vector<std::string>{"Close"});
  EXPECT_TRUE(w->IsClosed());
}
