/*
 * Tests windows and their controls as the Qt backend shows them: build and close events, implicit
 * instances, menu dispatch, exceptions raised in handlers, size limits, locked layout, timers,
 * dialogs, accessibility and the language of Qt's own texts. Window classes append event names to
 * g_trace, which SetUp clears, and tests compare the exact sequence. SetUp registers a
 * RecordingApp, whose errors list collects handled exceptions, and scripts empty dialog answers so
 * that nothing blocks. Drawing tests grab a control's picture and find or count its dark pixels.
 */
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QStyle>
#include <QPointer>
#include <QProxyStyle>
#include <QPushButton>
#include <QToolButton>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <tuple>
#include <unistd.h>

#include "framework/Framework.h"
#include "framework/Runtime.h"
#include "framework/Testing.h"
#include "support/RecordingApp.h"

using namespace fw;
namespace ft = fw::testing;

namespace {

// Shared by every traced window; tests compare whole sequences, so any extra event makes them
// fail.
std::vector<std::string> g_trace;

class TraceWindow : public Window {
 public:
  // Returns the class's one implicit window, building it when there is none or the last one has
  // closed.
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
    // The label's Open comes after AddMenuHandlers and before the window's own Open, as the first
    // test expects.
    l->Open.Bind([](Label&) { g_trace.push_back("Caption.Open"); });
  }
  void AddMenuHandlers() override {
    g_trace.push_back("AddMenuHandlers");
    // Returning true marks the command handled, so it never falls through to the application or to
    // the framework's default close.
    AddMenuHandler("FileClose", [this] {
      Close();
      return true;
    });
  }
  void Event_Open() override { g_trace.push_back("Open"); }
  void Event_Close() override { g_trace.push_back("Close"); }

 public:
  // The test expects a report of the form "<class> in <window>.<control>.<event>: <message>".
  void Go_Action(PushButton&) { throw NilObjectException("raised in Go"); }
};

class PlainWindow : public Window {
 protected:
  void Layout() override { Title = "Plain"; }
};

// A window whose canvas notes when it is drawn.
class DrawnWindow : public Window {
 protected:
  void Layout() override { Title = "Drawn"; }
  void CreateControls() override {
    Ref<Canvas> c = New<Canvas>();
    AddControl("Picture", c);
    c->Width = 50;
    c->Height = 50;
    c->Paint.Bind([](Canvas&, Graphics&) { g_trace.push_back("Paint"); });
  }
};

class HiddenWindow : public Window {
 protected:
  void Layout() override { Visible = false; }
  void CreateControls() override {
    Ref<Label> l = New<Label>();
    AddControl("Note", l);
    l->Left = 400;
    // The label starts at 400 and its Open moves it to 20; the test reads 20 before the hidden
    // window is ever shown.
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
    // Registered so that exceptions from handlers land in app->errors instead of ending the
    // program.
    app = New<RecordingApp>();
    Application::Register(app);
    ft::ScriptDialogAnswers({});  // nothing waits on a person
  }
  void TearDown() override {
    ft::ResetFramework();
    // Clears the dialog script that SetUp installed, so it does not reach the next test.
    ft::SetDialogScript(nullptr);
  }
  Ref<RecordingApp> app;
};

}  // namespace

TEST_F(WindowTest, BuildingRaisesItsEventsInOrder) {
  Ref<TraceWindow> w = TraceWindow::Instance();
  EXPECT_EQ(g_trace, (std::vector<std::string>{"Layout", "CreateControls", "AddMenuHandlers", "Caption.Open", "Open"}));
  EXPECT_TRUE(w->IsOpen());
}

TEST_F(WindowTest, WorkForAfterTheFirstDrawingWaitsForTheWindowsShown) {
  // With no window open, the work runs on the next pass of the event loop and never during this
  // call.
  Runtime::AfterWindowsDrawn([] { g_trace.push_back("After, no window"); });
  EXPECT_TRUE(g_trace.empty()) << "never at once";
  ft::ProcessEvents();
  EXPECT_EQ(g_trace, std::vector<std::string>{"After, no window"});

  g_trace.clear();
  Ref<DrawnWindow> w = ImplicitInstance<DrawnWindow>();
  Runtime::AfterWindowsDrawn([] { g_trace.push_back("After"); });
  // "Paint" first and "After" last show that the work waited until the canvas had been drawn.
  ASSERT_TRUE(ft::WaitFor([] { return !g_trace.empty() && g_trace.back() == "After"; }, 5000));
  ASSERT_GE(g_trace.size(), 2u);
  EXPECT_EQ(g_trace.front(), "Paint") << "the window was drawn first";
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
  // The rebuilt window goes through the full build sequence again, starting with Layout.
  EXPECT_EQ(g_trace.front(), "Layout");
}

TEST_F(WindowTest, AHiddenWindowOpensItsControlsWhenBuiltAndItselfWhenFirstShown) {
  Ref<HiddenWindow> w = ImplicitInstance<HiddenWindow>();
  EXPECT_EQ(g_trace, std::vector<std::string>{"Note.Open"});
  EXPECT_EQ(w->ControlAs<Label>("Note")->Left.Get(), 20) << "moved by its Open event before the window shows";
  EXPECT_EQ(ImplicitInstance<HiddenWindow>(), w) << "a hidden window is still the implicit instance";
  w->Show();
  // Showing twice raises the window's Open only once.
  w->Show();
  EXPECT_EQ(g_trace, (std::vector<std::string>{"Note.Open", "Hidden.Open"}));
}

// The Mac's interface face stands in as the system face; its weight comes from Bold alone.
TEST_F(WindowTest, LucidaGrandeBoldIsBoldOnlyWhereBoldIsSet) {
  // The font name says Bold, but only the Bold property may make the text heavy.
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
  // Integer arithmetic: with 200 ink pixels when regular, bold needs more than 250.
  EXPECT_GT(bold, regular * 5 / 4) << "regular " << regular << ", bold " << bold;
}

TEST_F(WindowTest, ControlsAreFoundByNameWithAClassTest) {
  Ref<TraceWindow> w = TraceWindow::Instance();
  EXPECT_TRUE(w->ControlAs<PushButton>("Go"));
  EXPECT_FALSE(w->ControlAs<PushButton>("Missing"));
  // A missing name gives null, but a name whose control has another class throws.
  EXPECT_THROW(w->ControlAs<Label>("Go"), IllegalCastException);
}

TEST_F(WindowTest, AnExceptionInAnEventHandlerReachesTheApplicationAndTheProgramGoesOn) {
  Ref<TraceWindow> w = TraceWindow::Instance();
  Ref<PushButton> go = w->ControlAs<PushButton>("Go");
  ft::Click(*go);
  ft::Click(*go);
  // Each click is reported on its own; the window stays open and QuitCode -1 means no quit was
  // asked for.
  ASSERT_EQ(app->errors.size(), 2u);
  EXPECT_EQ(app->errors[0], "NilObjectException in TraceWindow.Go.Action: raised in Go");
  EXPECT_TRUE(w->IsOpen());
  EXPECT_EQ(ft::QuitCode(), -1);
}

TEST_F(WindowTest, AnUnhandledExceptionTheApplicationDeclinesQuitsWithCodeOne) {
  struct DecliningApp : Application {
    // Returning false declines the exception, which leads to the quit checked below.
    bool Event_UnhandledException(const RuntimeException&) override { return false; }
  };
  Application::Register(New<DecliningApp>());
  // "OK" answers the error dialog; a std::runtime_error, not only RuntimeException, reaches the
  // handler.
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
      // The handler's return value claims the press. A claimed press gets its MouseUp even at
      // 300,-40, far outside the 13 × 13 canvas.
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
  // Counts the call and returns true, marking the command handled.
  app->AddMenuHandler("AppleAbout", [&] { return ++about > 0; });

  Ref<TraceWindow> trace = TraceWindow::Instance();
  Ref<PlainWindow> plain = ImplicitInstance<PlainWindow>();
  // Brings the plain window to the front, so it gets menu commands before the trace window.
  plain->Show();
  EXPECT_EQ(WindowList::Front(), Ref<Window>(plain));
  EXPECT_EQ(ft::ShownMenuTitles(*plain), std::vector<std::string>{"Ablage"});
  EXPECT_EQ(ft::ShownMenuItems(*plain, 0), (std::vector<std::string>{"Schließen", "Über...", "E&xit"}));
  EXPECT_TRUE(DoMenuCommand("AppleAbout"));
  EXPECT_EQ(about, 1);
  // No item and no handler has this name, so the command is not handled.
  EXPECT_FALSE(DoMenuCommand("EditUndo"));

  // With no handler in the front window or the application, "FileClose" closes the front window.
  EXPECT_TRUE(DoMenuCommand("FileClose"));
  EXPECT_TRUE(plain->IsClosed());
  EXPECT_FALSE(trace->IsClosed());
  EXPECT_EQ(WindowList::Front(), Ref<Window>(trace));

  // The front window's own handler comes first.
  Ref<PlainWindow> again = ImplicitInstance<PlainWindow>();
  // The trace window is brought to the front, so its own FileClose handler runs and the plain
  // window stays open.
  trace->Show();
  EXPECT_TRUE(DoMenuCommand("FileClose"));
  EXPECT_TRUE(trace->IsClosed());
  EXPECT_FALSE(again->IsClosed());
  EXPECT_EQ(ft::QuitCode(), -1);
  EXPECT_TRUE(DoMenuCommand("FileQuit")) << "the framework quits for an unhandled quit item";
  EXPECT_EQ(ft::QuitCode(), 0);
}

// Show brings back a window the user minimised, in front and active.
TEST_F(WindowTest, ShowRestoresAMinimisedWindowToTheFront) {
  Ref<TraceWindow> trace = TraceWindow::Instance();
  Ref<HiddenWindow> hidden = ImplicitInstance<HiddenWindow>();
  hidden->Show();
  // Checked both for a window shown when built and for one built hidden and shown later.
  for (Ref<Window> w : {Ref<Window>(trace), Ref<Window>(hidden)}) {
    SCOPED_TRACE(w == Ref<Window>(trace) ? "shown when built" : "built hidden, shown later");
    ft::Minimise(*w);
    ASSERT_TRUE(ft::IsMinimised(*w));
    Ref<Window> other = w == Ref<Window>(trace) ? Ref<Window>(hidden) : Ref<Window>(trace);
    // Another window takes the front while w is minimised, so Show must both restore w and raise
    // it.
    other->Show();
    ASSERT_EQ(WindowList::Front(), other);
    w->Show();
    // Lets the window manager apply the restore before the state is read.
    ft::ProcessEvents();
    EXPECT_FALSE(ft::IsMinimised(*w));
    EXPECT_EQ(WindowList::Front(), w);
  }
}

namespace {
struct SizedWindow : Window {
  // Read by Layout, so both must be set before Constructor runs.
  bool resizeable = false;
  bool withMenuBar = true;
  void Layout() override {
    if (withMenuBar) {
      Ref<fw::MenuBar> bar = New<fw::MenuBar>();
      Ref<MenuItem> file = New<MenuItem>();
      file->Name = "FileMenu";
      file->Text = "Ablage";
      bar->Append(file);
      MenuBar = bar;
    }
    Width = 640;
    Height = 477;
    MinWidth = 600;
    MinHeight = 400;
    MaxWidth = 700;
    MaxHeight = 500;
    Resizeable = resizeable;
  }
};
}  // namespace

// The window manager gets limits of the whole frame, the menu bar included: a fixed window is as
// large at most as it is at least; a resizable one keeps the room of its menu bar at both ends.
TEST_F(WindowTest, TheNativeSizeLimitsCountTheMenuBarAtBothEnds) {
  for (bool resizeable : {false, true})
    for (bool withMenuBar : {true, false}) {
      SCOPED_TRACE(std::string(resizeable ? "resizable" : "fixed") + (withMenuBar ? ", menu bar" : ", no menu bar"));
      Ref<SizedWindow> w = New<SizedWindow>();
      w->resizeable = resizeable;
      w->withMenuBar = withMenuBar;
      // A window made with New is built only when Constructor runs, which runs Layout with the
      // flags set above.
      w->Constructor();
      ft::ProcessEvents();
      const ft::SizeLimits limits = ft::NativeSizeLimits(*w);
      // Fixed windows have content 477 high at least, resizable ones 400. A menu bar of, say, 24
      // pixels gives 501 as minHeight for a fixed window, and 477 + 24 = 501 as its maxHeight too.
      const int bar = limits.minHeight - (resizeable ? 400 : 477);  // the menu bar's height
      if (withMenuBar) {
        EXPECT_GT(bar, 10) << "the menu bar lies above the content";
      } else {
        EXPECT_EQ(bar, 0);
      }
      EXPECT_EQ(limits.minWidth, resizeable ? 600 : 640);
      EXPECT_EQ(limits.maxWidth, resizeable ? 700 : 640);
      EXPECT_EQ(limits.maxHeight, (resizeable ? 500 : 477) + bar);
      w->Close();
    }
}

// A screen reader names a canvas after its picture, the underscores read as spaces; the name
// follows the picture.
TEST_F(WindowTest, ACanvasIsNamedAfterItsPicture) {
  // Named after the process id so that test processes running at once do not share the folder.
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("canvas-names-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  const std::filesystem::path resources = std::filesystem::path(WENDRIK_SOURCE_DIR) / "Resources";
  // The green bar's file name is stored decomposed, as the Mac stores it.
  for (const char* file : {"Anzeigebalken_gru\u0308n.png", "button_fragezeichen.png", "Schrift-ZRV.png"})
    std::filesystem::copy_file(resources / file, folder / file);
  struct Pictured : Window {
    void CreateControls() override {
      Ref<Canvas> c = New<Canvas>();
      AddControl("C", c);
      c->Width = 133;
      c->Height = 18;
    }
  };
  Ref<Pictured> w = ImplicitInstance<Pictured>();
  Ref<Canvas> canvas = w->ControlAs<Canvas>("C");
  EXPECT_EQ(ft::AccessibleName(*canvas), "") << "no picture, no name";
  // Underscores read as spaces, the extension is dropped and the decomposed letter comes out
  // composed. A picture made in memory has no file and so no name, and a null backdrop clears the
  // name.
  const std::vector<std::pair<Ref<Picture>, std::string>> cases = {
      {Picture::FromFile((folder / "Anzeigebalken_gru\u0308n.png").string()), "Anzeigebalken gr\u00fcn"},
      {Picture::FromFile((folder / "button_fragezeichen.png").string()), "button fragezeichen"},
      {Picture::FromFile((folder / "Schrift-ZRV.png").string()), "Schrift-ZRV"},
      {New<Picture>(4, 4), ""},
      {nullptr, ""},
  };
  for (const auto& [picture, name] : cases) {
    SCOPED_TRACE(name);
    if (!name.empty()) {
      // A resource that failed to load stops the case here, instead of being compared as an empty
      // name.
      ASSERT_TRUE(picture);
    }
    canvas->Backdrop = picture;
    EXPECT_EQ(ft::AccessibleName(*canvas), name);
  }
  std::filesystem::remove_all(folder);
}

namespace {

// Whether a file whose path holds the fragment is mapped into this process.
bool Mapped(const std::string& fragment) {
  // /proc/self/maps lists each file mapped into the process, one mapping per line.
  std::ifstream maps("/proc/self/maps");
  for (std::string line; std::getline(maps, line);)
    if (line.find(fragment) != std::string::npos) return true;
  return false;
}

}  // namespace

TEST_F(WindowTest, AMenuBarLoadsNoImagePlugInAndItsOverflowButtonShowsTheStylesIcon) {
  // Once loaded, the plug-ins stay mapped for the rest of the process, so the check below can only
  // be made when none was loaded before.
  if (Mapped("/imageformats/")) GTEST_SKIP() << "an earlier test of this process loaded the image-format plug-ins";
  Ref<MenuBar> bar = New<MenuBar>();
  for (const char* text : {"Ablage", "Bearbeiten", "Fenster", "Hilfe"}) {
    Ref<MenuItem> menu = New<MenuItem>();
    menu->Name = text;
    menu->Text = text;
    bar->Append(menu);
  }
  app->MenuBar = bar;
  struct Narrow : Window {
    void Layout() override {
      Title = "Narrow";
      Width = 90;
      Height = 60;
    }
  };
  Ref<Narrow> w = ImplicitInstance<Narrow>();
  // Grab draws the window, but the overflow button is not drawn yet, so its picture must not have
  // been read.
  ASSERT_TRUE(ft::Grab(*w));
  EXPECT_FALSE(Mapped("/imageformats/")) << "reading the overflow button's picture waits until it is drawn";

  QMenuBar* menuBar = nullptr;
  for (QWidget* top : QApplication::topLevelWidgets())
    if (auto* frame = qobject_cast<QMainWindow*>(top); frame && frame->windowTitle() == "Narrow") menuBar = frame->menuBar();
  ASSERT_TRUE(menuBar);
  // The object name Qt gives a menu bar's extension button.
  auto* overflow = menuBar->findChild<QToolButton*>("qt_menubar_ext_button");
  ASSERT_TRUE(overflow);
  ASSERT_TRUE(ft::WaitFor([&] { return overflow->isVisible(); }, 2000)) << "four menus do not fit in 90 pixels";
  QStyle* chosen = QApplication::style();
  // The proxy is unwrapped so that the icon is compared with the one the underlying style
  // supplies.
  if (auto* proxy = qobject_cast<QProxyStyle*>(chosen)) chosen = proxy->baseStyle();
  const QImage expected = chosen->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton).pixmap(16).toImage();
  ASSERT_FALSE(expected.isNull());
  EXPECT_FALSE(overflow->icon().isNull());
  EXPECT_EQ(overflow->icon().pixmap(16).toImage(), expected);
}

// A screen reader reaches widgets through Qt's cache of accessibility interfaces: a control's
// widget that goes must leave none behind there, for a later widget at the same address.
TEST_F(WindowTest, AControlsWidgetThatGoesLeavesNoAccessibleInterfaceBehind) {
  struct Asked : Window {
    void CreateControls() override {
      Ref<PushButton> b = New<PushButton>();
      AddControl("B", b);
      b->Caption = "Verschwindet";
    }
  };
  Ref<Asked> w = ImplicitInstance<Asked>();
  QPointer<QWidget> widget;
  for (QWidget* candidate : QApplication::allWidgets())
    if (auto* button = qobject_cast<QPushButton*>(candidate); button && button->text() == "Verschwindet") widget = button;
  ASSERT_TRUE(widget);
  QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
  ASSERT_TRUE(face);
  // The id is kept because the interface pointer may dangle once the widget is gone; looking the
  // id up afterwards must give null.
  const QAccessible::Id id = QAccessible::uniqueId(face);
  w->Close();
  w = nullptr;
  // Dropping the last Ref and running events lets the deferred deletion of the widget happen.
  ft::ProcessEvents();
  ASSERT_FALSE(widget) << "the widget is gone";
  EXPECT_EQ(QAccessible::accessibleInterface(id), nullptr);
}

TEST_F(WindowTest, TimersFireOnTheEventLoopAndStopWithTheirWindow) {
  struct Ticking : Window {
    int ticks = 0;
    void CreateControls() override {
      Ref<Timer> t = New<Timer>();
      AddControl("T", t);
      t->Period = 5;
      // Mode 2 fires repeatedly, as the wait for three ticks shows.
      t->Mode = 2;
      t->Action.Bind([this](Timer&) { ++ticks; });
    }
  };
  Ref<Ticking> w = ImplicitInstance<Ticking>();
  ASSERT_TRUE(ft::WaitFor([&] { return w->ticks >= 3; }, 5000));
  w->Close();
  int after = w->ticks;
  ft::ProcessEvents(50);
  // The count must not move once the window has closed.
  EXPECT_EQ(w->ticks, after);
}

namespace {
struct Growing : Window {
  bool startHidden = false;
  void Layout() override {
    Width = 640;
    Height = 400;
    MinWidth = 640;
    Resizeable = true;
    Visible = !startHidden;
  }
  void CreateControls() override {
    Ref<Canvas> banner = New<Canvas>();
    AddControl("Banner", banner);
    banner->Width = 640;
    banner->Height = 58;
    // Locked left and right, the banner grows with the window: 640 → 900.
    banner->LockLeft = true;
    banner->LockRight = true;
    Ref<PushButton> button = New<PushButton>();
    AddControl("Button", button);
    button->Left = 488;
    button->Top = 300;
    button->Width = 132;
    button->Height = 20;
    button->LockRight = true;
    // Locked right and bottom, the button moves by the growth: left 488 + (900 − 640) = 748, top
    // 300 + (450 − 400) = 350.
    button->LockBottom = true;
  }
};
}  // namespace

TEST_F(WindowTest, LockedControlsFollowTheWindowEdgesShownOrHidden) {
  for (bool hidden : {false, true}) {
    SCOPED_TRACE(hidden ? "resized while hidden" : "resized while shown");
    Ref<Growing> w = New<Growing>();
    w->startHidden = hidden;
    w->Constructor();
    EXPECT_TRUE(ft::IsResizable(*w));
    // In the hidden case the size changes before the first Show, and the controls must follow it
    // all the same.
    w->Width = 900;
    w->Height = 450;
    ft::ProcessEvents();
    w->Show();
    ft::ProcessEvents();
    EXPECT_EQ(w->ControlAs<Canvas>("Banner")->Width.Get(), 900);
    EXPECT_EQ(w->ControlAs<PushButton>("Button")->Left.Get(), 748);
    EXPECT_EQ(w->ControlAs<PushButton>("Button")->Top.Get(), 350);
    w->Close();
  }
}

TEST_F(WindowTest, TheCloseBoxRaisesCloseOnce) {
  Ref<TraceWindow> w = TraceWindow::Instance();
  g_trace.clear();
  ft::ClickCloseBox(*w);
  // A second Close after the close box must not raise Close again.
  w->Close();
  EXPECT_EQ(g_trace, std::vector<std::string>{"Close"});
  EXPECT_TRUE(w->IsClosed());
}

TEST_F(WindowTest, TheImplicitInstanceIsTheWindowTheClassNameBuilt) {
  Ref<PlainWindow> implicit = ImplicitInstance<PlainWindow>();
  Ref<PlainWindow> further = New<PlainWindow>();
  // Built with New and Constructor, this window is open but does not become the implicit instance.
  further->Constructor();
  ASSERT_TRUE(further->IsOpen());
  EXPECT_EQ(ImplicitInstance<PlainWindow>(), implicit) << "a further window of the class does not take the slot";
  implicit->Close();
  Ref<PlainWindow> next = ImplicitInstance<PlainWindow>();
  EXPECT_FALSE(next == implicit);
  EXPECT_FALSE(next == further) << "the class name builds a new window once the implicit one has closed";
  EXPECT_TRUE(further->IsOpen());
}

TEST_F(WindowTest, WritingTheModeATimerHasKeepsItRunning) {
  struct Rewriting : Window {
    int ticks = 0;
    void CreateControls() override {
      Ref<Timer> slow = New<Timer>();
      AddControl("Slow", slow);
      slow->Period = 30;
      slow->Mode = 2;
      slow->Action.Bind([this](Timer&) { ++ticks; });
      // Writes the mode the slow timer already has, three times per period of it.
      Ref<Timer> rewriter = New<Timer>();
      AddControl("Rewriter", rewriter);
      rewriter->Period = 10;
      rewriter->Mode = 2;
      // Writing the same mode every 10 ms must not restart the 30 ms slow timer, otherwise the
      // slow timer would never tick.
      rewriter->Action.Bind([this](Timer&) { ControlAs<Timer>("Slow")->Mode = 2; });
    }
  };
  Ref<Rewriting> w = ImplicitInstance<Rewriting>();
  EXPECT_TRUE(ft::WaitFor([&] { return w->ticks >= 3; }, 3000));
}

namespace {
// Answers each exception as the error report form does: modally, with the event loop running.
class FormApp : public Application {
 public:
  // The handler runs the event loop for 60 ms, as a modal form would. A second exception delivered
  // during that time would find formOpen set and mark an overlap.
  bool Event_UnhandledException(const RuntimeException& e) override {
    if (formOpen) overlapped = true;
    formOpen = true;
    answered.push_back(e.Message);
    ft::ProcessEvents(60);
    formOpen = false;
    return true;
  }
  std::vector<std::string> answered;
  bool formOpen = false, overlapped = false;
};

struct FailingTicks : Window {
  void CreateControls() override {
    for (std::string name : {"First", "Second"}) {
      Ref<Timer> t = New<Timer>();
      AddControl(name, t);
      t->Period = 5;
      t->Mode = 1;
      t->Action.Bind([name](Timer&) { throw RuntimeException(name + " tick"); });
    }
  }
};
}  // namespace

TEST_F(WindowTest, AnExceptionWhileTheReportFormIsOpenWaitsItsTurn) {
  Ref<FormApp> form = New<FormApp>();
  Application::Register(form);
  Ref<FailingTicks> w = ImplicitInstance<FailingTicks>();
  // The wait ends either when both exceptions have been answered or when a quit has been asked
  // for.
  ASSERT_TRUE(ft::WaitFor([&] { return form->answered.size() >= 2 || ft::QuitCode() != -1; }, 3000));
  ft::ProcessEvents(20);
  EXPECT_EQ(ft::QuitCode(), -1) << "the second exception must not end the program";
  EXPECT_EQ(form->answered, (std::vector<std::string>{"First tick", "Second tick"}));
  EXPECT_FALSE(form->overlapped) << "one form at a time";
}

namespace {
// A global, because the handlers capture nothing and the count is read after their window is gone;
// reset at the start of the test.
int g_keptEvents = 0;
struct Keeping : Window {
  void CreateControls() override {
    Ref<Timer> t = New<Timer>();
    AddControl("T", t);
    t->Period = 5;
    // Mode 0 here; setting it to 2 after the close would make ticks count if the change still
    // reached a native timer.
    t->Mode = 0;
    t->Action.Bind([](Timer&) { ++g_keptEvents; });
    Ref<PushButton> b = New<PushButton>();
    AddControl("B", b);
    b->Action.Bind([](PushButton&) { ++g_keptEvents; });
    Ref<Canvas> c = New<Canvas>();
    AddControl("C", c);
    c->Width = 20;
    c->Height = 20;
    c->MouseDown.Bind([](Canvas&, int, int) { return ++g_keptEvents > 0; });
    AddControl("L", New<Label>());
  }
};
}  // namespace

TEST_F(WindowTest, AControlKeptPastItsWindowIsInert) {
  g_keptEvents = 0;
  Ref<Timer> timer;
  Ref<PushButton> button;
  Ref<Canvas> canvas;
  Ref<Label> label;
  {
    Ref<Keeping> w = ImplicitInstance<Keeping>();
    timer = w->ControlAs<Timer>("T");
    button = w->ControlAs<PushButton>("B");
    canvas = w->ControlAs<Canvas>("C");
    label = w->ControlAs<Label>("L");
    w->Close();
    // The control reports closed as soon as its window closes.
    EXPECT_TRUE(timer->IsClosed());
  }
  ft::ProcessEvents();  // the window and its native side are gone now
  EXPECT_EQ(timer->TrueWindow(), nullptr);
  // Every call below touches a control whose native widget is gone; none may fire an event, throw
  // or report an error.
  timer->Mode = 2;
  button->Push();
  ft::Click(*button);
  ft::Click(*canvas);
  label->Text = "still here";
  label->TextAlign = 2;
  canvas->Backdrop = New<Picture>(4, 4);
  button->Caption = "OK";
  ft::ProcessEvents(40);
  EXPECT_EQ(g_keptEvents, 0) << "no event of a closed window fires";
  EXPECT_EQ(timer->Mode.Get(), 2) << "the value is kept, nothing native changes";
  // No error was reported through the application either.
  EXPECT_TRUE(app->errors.empty());
}

namespace {
struct LabelCase {
  const char* what;
  std::string text;
  bool multiline;
  int align;
  int width, height;
};

// Where a control's text has ink, from the control as it is drawn.
struct Ink {
  // Start values mean "no ink": the first dark pixel sets all four fields, and right stays −1 when
  // none is found.
  int left = 1 << 20, right = -1, top = 1 << 20, bottom = -1;
};

Ink InkOf(Control& c) {
  Ref<Picture> shot = ft::Grab(c);
  Ink ink;
  for (int y = 0; y < shot->Height(); ++y)
    for (int x = 0; x < shot->Width(); ++x) {
      // Pixels with red above 100 count as background.
      if (shot->PixelAt(x, y).Red > 100) continue;
      ink.left = std::min(ink.left, x);
      ink.right = std::max(ink.right, x);
      ink.top = std::min(ink.top, y);
      ink.bottom = std::max(ink.bottom, y);
    }
  return ink;
}

struct LabelWindow : Window {
  LabelCase shown;
  void CreateControls() override {
    Ref<Label> l = New<Label>();
    AddControl("L", l);
    l->Width = shown.width;
    l->Height = shown.height;
    l->Multiline = shown.multiline;
    l->TextAlign = shown.align;
    l->Text = shown.text;
  }
  Ink Measure() { return InkOf(*ControlAs<Label>("L")); }
};

struct TextAreaWindow : Window {
  int align = TextAlignment::kLeft;
  void CreateControls() override {
    Ref<TextArea> t = New<TextArea>();
    AddControl("T", t);
    t->Width = 300;
    t->Height = 40;
    t->Border = false;
    t->ScrollbarVertical = false;
    t->Alignment = align;
    t->Text = "Mitte";
  }
};
}  // namespace

TEST_F(WindowTest, LabelsBreakAlignAndStartAsTheProgramSays) {
  // The height of one line is measured first, in a window of its own, as the yardstick for the
  // multi-line cases.
  const int one = [] {  // the ink height of one line
    Ref<LabelWindow> w = New<LabelWindow>();
    w->shown = {"one line", "Erste Zeile", false, 0, 200, 60};
    w->Constructor();
    Ink ink = w->Measure();
    w->Close();
    return ink.bottom - ink.top + 1;
  }();
  ASSERT_GT(one, 5);
  struct Expect {
    LabelCase label;
    std::function<void(const Ink&)> check;
  };
  // A break must make the text taller than 1.5 lines. CR LF must stay under 3 lines, because
  // counted as two breaks it would add an empty line. Centred text must sit within 6 pixels of 150
  // in a 300-wide label, and right-aligned text must reach past 292.
  const std::vector<Expect> cases = {
      {{"a carriage return breaks the line", "Erste\rZweite", true, 0, 200, 80},
       [&](const Ink& i) { EXPECT_GT(i.bottom - i.top + 1, one + one / 2); }},
      {{"CR LF is one break", "Erste\r\nZweite", true, 0, 200, 80},
       [&](const Ink& i) { EXPECT_LT(i.bottom - i.top + 1, 3 * one); }},
      {{"a multi-line label starts at the top", "Erste\nZweite", true, 0, 200, 120},
       [](const Ink& i) { EXPECT_LT(i.top, 8); }},
      {{"TextAlign 0 is left", "Mitte", false, 0, 300, 20}, [](const Ink& i) { EXPECT_LT(i.left, 6); }},
      {{"TextAlign 1 is centred", "Mitte", false, 1, 300, 20},
       [](const Ink& i) { EXPECT_NEAR((i.left + i.right) / 2, 150, 6); }},
      {{"TextAlign 2 is right", "Mitte", false, 2, 300, 20}, [](const Ink& i) { EXPECT_GT(i.right, 292); }},
  };
  for (const Expect& c : cases) {
    SCOPED_TRACE(c.label.what);
    Ref<LabelWindow> w = New<LabelWindow>();
    w->shown = c.label;
    w->Constructor();
    Ink ink = w->Measure();
    ASSERT_GE(ink.right, 0) << "the label shows its text";
    c.check(ink);
    w->Close();
  }
}

// A text area's Alignment takes the values a label's TextAlign takes.
TEST_F(WindowTest, TextAreasAlignAsLabelsDo) {
  struct Case {
    int align;
    std::function<void(const Ink&)> check;
  };
  const std::vector<Case> cases = {
      {0, [](const Ink& i) { EXPECT_LT(i.left, 10); }},
      {1, [](const Ink& i) { EXPECT_NEAR((i.left + i.right) / 2, 150, 6); }},
      {2, [](const Ink& i) { EXPECT_GT(i.right, 288); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.align);
    // Without a border or scroll bar, the text area's full 300 pixels are open to the text, so
    // alignment shows in where the ink lies.
    Ref<TextAreaWindow> w = New<TextAreaWindow>();
    w->align = c.align;
    w->Constructor();
    Ink ink = InkOf(*w->ControlAs<TextArea>("T"));
    ASSERT_GE(ink.right, 0) << "the text area shows its text";
    c.check(ink);
    w->Close();
  }
}

TEST_F(WindowTest, NativeDialogsShowPlainTextAndDispatchTheirButtons) {
  // Drops the scripted answers so that real dialogs are built and the callback below answers them.
  ft::SetDialogScript(nullptr);
  std::vector<std::vector<std::string>> seen;
  std::vector<std::string> presses = {"OK", "Senden", "Schließen"};
  // The callback gets the texts a dialog shows and returns the button to press; once the list is
  // used up it returns an empty text.
  ft::AnswerModalDialogs([&](const std::vector<std::string>& texts) {
    seen.push_back(texts);
    if (presses.empty()) return std::string();
    std::string next = presses.front();
    presses.erase(presses.begin());
    return next;
  });
  // Tags and entities must appear unchanged, which shows the dialog displays plain text.
  const std::string markup = "<b>Seite</b> nicht geladen: <html> & &amp; mehr";
  MsgBox(markup);
  DialogSpec report;
  report.Id = "Report";
  report.Message = "Senden?";
  // "Senden" throws. The error goes to app->errors and the dialog stays open, so the next answer,
  // "Schließen", closes it as button 1.
  report.Buttons = {{"Senden", false, [](const std::string&) { throw RuntimeException("send failed"); }},
                    {"Schließen", true, {}}};
  DialogResult result = RunDialog(report);
  // Removed so that later dialogs are not answered by this callback.
  ft::AnswerModalDialogs(nullptr);

  ASSERT_FALSE(seen.empty());
  EXPECT_NE(std::find(seen[0].begin(), seen[0].end(), markup), seen[0].end()) << "MsgBox shows its text as it is";
  EXPECT_EQ(result.Button, 1);
  EXPECT_EQ(app->errors, std::vector<std::string>{"RuntimeException in Report.Senden: send failed"})
      << "a button's action goes through the dispatch boundary; the dialog stays open";
  EXPECT_EQ(ft::QuitCode(), -1);
}

namespace {

// A window with a text area and a menu bar whose items have the Mac's shortcuts.
class EditingWindow : public Window {
 protected:
  void Layout() override {
    Title = "Editing";
    Ref<fw::MenuBar> bar = New<fw::MenuBar>();
    Ref<MenuItem> file = New<MenuItem>();
    file->Name = "FileMenu";
    file->Text = "Ablage";
    bar->Append(file);
    for (auto [name, text, keys] : {std::tuple{"FileClose", "Schließen", "Cmd+W"}, std::tuple{"FileQuit", "E&xit", "Cmd+Q"},
                                    std::tuple{"EditSelectAll", "Alles auswählen", "Cmd+Shift+A"}}) {
      Ref<MenuItem> item = New<MenuItem>();
      item->Name = name;
      item->Text = text;
      // Written with Cmd; the test expects these shortcuts to be shown with German key names.
      item->KeyboardShortcut = keys;
      file->Append(item);
    }
    MenuBar = bar;
  }
  void CreateControls() override {
    Ref<TextArea> t = New<TextArea>();
    AddControl("Text", t);
    t->Width = 200;
    t->Height = 100;
    t->Text = "Hallo";
  }
};

}  // namespace

// Qt's own texts speak German, whatever the user's locale: shortcut names, a text area's context
// menu, the save dialog. The program's own texts stay as it gives them, English ones included.
TEST_F(WindowTest, QtsOwnTextsAreGerman) {
  Ref<EditingWindow> w = ImplicitInstance<EditingWindow>();
  EXPECT_EQ(ft::ShownMenuItems(*w, 0), (std::vector<std::string>{"Schließen", "E&xit", "Alles auswählen"}));
  EXPECT_EQ(ft::ShownMenuShortcuts(*w, 0), (std::vector<std::string>{"Strg+W", "Strg+Q", "Strg+Umschalt+A"}));

  const std::vector<std::string> menu = ft::ContextMenuItems(*w->ControlAs<TextArea>("Text"));
  auto has = [&menu](const std::string& start) {
    // Matched by prefix, because an item may carry more text after it.
    return std::any_of(menu.begin(), menu.end(), [&](const std::string& item) { return item.rfind(start, 0) == 0; });
  };
  EXPECT_TRUE(has("&Kopieren\tStrg+C")) << ::testing::PrintToString(menu);
  EXPECT_TRUE(has("Alles auswählen")) << ::testing::PrintToString(menu);
  EXPECT_FALSE(has("&Copy")) << ::testing::PrintToString(menu);
  // The web view's context menu takes its texts from the web engine's catalogue.
  EXPECT_EQ(QCoreApplication::translate("RenderViewContextMenuQt", "Copy").toStdString(), "Kopieren");

  ft::SetDialogScript(nullptr);
  std::vector<std::string> shown;
  int asked = 0;
  ft::AnswerModalDialogs([&](const std::vector<std::string>& texts) {
    shown = texts;
    // A dialog with German buttons closes at the first answer. An English one would ask again, and
    // "Cancel" would then close it; asked == 1 tells the two apart.
    return std::string(++asked == 1 ? "Abbrechen" : "Cancel");  // an English dialog still closes
  });
  // A cancelled save dialog returns an empty path.
  EXPECT_EQ(ChooseSaveFile("Bericht sichern", "bericht.txt"), "");
  ft::AnswerModalDialogs(nullptr);
  EXPECT_EQ(asked, 1) << "the dialog closed by its German button";
  // Labels from Qt's own file dialog, which must appear in German.
  for (const char* label : {"Suchen in:", "Datei&name:", "Dateien des Typs:"})
    EXPECT_NE(std::find(shown.begin(), shown.end(), label), shown.end()) << label << " in " << ::testing::PrintToString(shown);
}
