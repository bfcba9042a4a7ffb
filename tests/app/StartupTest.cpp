/*
 * Drives the program's start-up and checks what it leaves behind. Startup() should register one
 * App that carries the shared MenuBar1 and open the single MainWindow, or raise before any
 * application or window exists when a kit operation has no plug-in behind it. Further tests check
 * the menu bar's items, the main window's fixed size and menus, that every way of closing the main
 * window quits with code 0, and the German framework messages. The fixture resets framework state
 * and drops the MenuBar1 singleton both before and after each test, so no test inherits another's
 * windows, menu bar, log or dialog script.
 */
#include <gtest/gtest.h>

#include "app/App.h"
#include "app/MenuBar1.h"
#include "app/Startup.h"
#include "checks/MainWindow.h"
#include "framework/Listbox.h"
#include "framework/Messages.h"
#include "framework/Testing.h"
#include "kit/Binding.h"
#include "support/FakeBundle.h"
#include "support/FakeKit.h"
#include "support/InertServices.h"

namespace ft = fw::testing;
using fw::Ref;

namespace {

class StartupTest : public ::testing::Test {
 protected:
  // Log capture is switched on so tests can read logged lines, and an empty list of scripted
  // dialog answers is set so that no answer is left over from an earlier test.
  void SetUp() override {
    ft::ResetFramework();
    MenuBar1::ReleaseInstance();
    ft::CaptureLog(true);
    ft::ScriptDialogAnswers({});
  }
  // Services are republished before the reset, so a test that called kit::ForgetPublished still
  // leaves the usual published set for the tests after it.
  void TearDown() override {
    PublishInertServices();  // as the test program starts, for a test that forgot what was published
    ft::ResetFramework();
    MenuBar1::ReleaseInstance();
    ft::CaptureLog(false);
    ft::SetDialogScript(nullptr);
  }
  // A fresh bundle for each test; the plug-in test relies on its PlugIns folder being empty.
  FakeBundle bundle;
};

}  // namespace

TEST_F(StartupTest, StartsTheApplicationWithItsMenuBarAndOpensTheMainWindow) {
  // The fake machine is installed before Startup because opening the main window runs its checks
  // against it.
  FakeMac::Install();
  Startup();
  Ref<App> app = App::Instance();
  ASSERT_TRUE(app);
  EXPECT_EQ(App::Instance(), app) << "one application object for the run";
  // MenuBar1::Instance must answer the same object on each call, so the application's bar and the
  // singleton are one object.
  EXPECT_EQ(app->MenuBar.Get(), Ref<fw::MenuBar>(MenuBar1::Instance()));
  EXPECT_EQ(MenuBar1::Instance(), MenuBar1::Instance());

  Ref<MainWindow> main = MainWindow::Instance();
  EXPECT_TRUE(main->IsOpen());
  EXPECT_EQ(main->MenuBar.Get(), app->MenuBar.Get()) << "the window shows the one MenuBar1";
  // Start-up opens only the main window; any further window would raise the count.
  EXPECT_EQ(fw::WindowList::All().size(), 1u);
  EXPECT_EQ(MainWindow::Instance(), main) << "naming the window again builds no second one";
}

TEST_F(StartupTest, TheApplicationHandlesTheTwoApplicationMenuItems) {
  FakeMac::Install();
  Startup();
  Ref<App> app = App::Instance();
  // The application answers true only for commands it handles itself; FileClose is left to the
  // front window, so the application answers false.
  EXPECT_TRUE(app->HandleMenuCommand("AppleAbout"));
  EXPECT_FALSE(app->HandleMenuCommand("FileClose"));
}

TEST_F(StartupTest, AnOperationNoPlugInPublishesStopsStartUpBeforeTheApplicationExists) {
  // The fake bundle's PlugIns folder is empty, and what earlier tests of this process published
  // is forgotten.
  kit::ForgetPublished();
  // Both steps are needed, because forgetting what was published still leaves earlier bindings in
  // place.
  kit::UnbindAll();
  try {
    Startup();
    FAIL() << "start-up must stop";
  } catch (const fw::RuntimeException& e) {
    // The error must name the first operation in the program's list, which has no plug-in behind
    // it.
    EXPECT_NE(e.Message.find(ProgramKitOperations().front()), std::string::npos) << e.Message;
  }
  // No application was registered and no window opened, because the failure comes before either.
  EXPECT_FALSE(fw::Application::Current());
  EXPECT_TRUE(fw::WindowList::All().empty());
}

TEST_F(StartupTest, TheMenuBarIsBuiltOnceWithBothMenus) {
  // MenuBar1 is asked for without Startup, so Instance alone must build the whole bar.
  Ref<MenuBar1> bar = MenuBar1::Instance();
  ASSERT_EQ(bar->Count(), 2);
  struct Row { const char* name; const char* text; const char* shortcut; const char* kind; };
  // Compares a menu's items in order against the rows. The kind is "quit" for a QuitMenuItem,
  // otherwise "apple" for an AppleMenuItem, otherwise "item", and every item must auto-enable.
  auto check = [](Ref<fw::MenuItem> menu, std::vector<Row> rows) {
    ASSERT_EQ(menu->Count(), static_cast<int>(rows.size()));
    for (size_t i = 0; i < rows.size(); ++i) {
      Ref<fw::MenuItem> item = menu->Item(static_cast<int>(i));
      SCOPED_TRACE(rows[i].name);
      EXPECT_EQ(item->Name.Get(), rows[i].name);
      EXPECT_EQ(item->Text.Get(), rows[i].text);
      EXPECT_EQ(item->KeyboardShortcut.Get(), rows[i].shortcut);
      EXPECT_TRUE(item->AutoEnable.Get());
      std::string kind = fw::TryCast<fw::QuitMenuItem>(item)   ? "quit"
                         : fw::TryCast<fw::AppleMenuItem>(item) ? "apple"
                                                                : "item";
      EXPECT_EQ(kind, rows[i].kind);
    }
  };
  Ref<fw::MenuItem> file = bar->Item(0);
  EXPECT_EQ(file->Name.Get(), "FileMenu");
  EXPECT_EQ(file->Text.Get(), "Ablage");
  check(file, {{"AppleAbout", "Über Wendrik...", "", "apple"},
               {"AboutUpdate", "Nach Aktualisierung suchen...", "", "apple"},
               {"FileClose", "Schließen", "Cmd+W", "item"},
               {"FileQuit", "E&xit", "Cmd+Q", "quit"}});
  Ref<fw::MenuItem> edit = bar->Item(1);
  EXPECT_EQ(edit->Name.Get(), "BearbeitenMenu");
  EXPECT_EQ(edit->Text.Get(), "Bearbeiten");
  check(edit, {{"EditUndo", "Rückgängig", "Cmd+Z", "item"},
               {"UntitledSeparator0", "-", "", "item"},
               {"EditCut", "Ausschneiden", "Cmd+X", "item"},
               {"EditCopy", "Kopieren", "Cmd+C", "item"},
               {"EditPaste", "Einfügen", "Cmd+V", "item"},
               {"EditClear", "Löschen", "", "item"},
               {"UntitledSeparator1", "-", "", "item"},
               {"EditSelectAll", "Alles auswählen", "Cmd+A", "item"}});
  EXPECT_EQ(MenuBar1::Instance(), bar);
  // The second Instance call still shows four items, so building happens once and asking again
  // appends nothing.
  EXPECT_EQ(bar->Item(0)->Count(), 4) << "a second call builds nothing again";
}

TEST_F(StartupTest, TheMainWindowIsAFixedDocumentWindowWithBothMenus) {
  FakeMac::Install();
  Startup();
  Ref<MainWindow> w = MainWindow::Instance();
  EXPECT_EQ(w->Title.Get(), "Wendrik");
  EXPECT_EQ(w->Width.Get(), 640);
  EXPECT_EQ(w->Height.Get(), 477);
  // The window is fixed: it can be neither resized nor maximised.
  EXPECT_FALSE(ft::IsResizable(*w));
  EXPECT_FALSE(ft::HasMaximizeButton(*w));
  EXPECT_EQ(ft::ShownMenuTitles(*w), (std::vector<std::string>{"Ablage", "Bearbeiten"}));
  EXPECT_EQ(ft::ShownMenuItems(*w, 0).size(), 4u);
  EXPECT_EQ(ft::ShownMenuItems(*w, 1),
            (std::vector<std::string>{"Rückgängig", "-", "Ausschneiden", "Kopieren", "Einfügen", "Löschen", "-",
                                      "Alles auswählen"}));
  // The grabbed picture matches the window's 640 by 477 size.
  Ref<fw::Picture> shot = ft::Grab(*w);
  EXPECT_EQ(shot->Width(), 640);
  EXPECT_EQ(shot->Height(), 477);
}

TEST_F(StartupTest, EveryWayOfClosingTheMainWindowQuitsWithCodeZero) {
  FakeMac::Install();
  for (const char* how : {"close box", "FileClose", "Ctrl+W", "FileQuit"}) {
    SCOPED_TRACE(how);
    // Each way starts from a reset framework and a new Startup, because the previous way has
    // already quit.
    ft::ResetFramework();
    Startup();
    Ref<MainWindow> w = MainWindow::Instance();
    std::string way = how;
    if (way == "close box") ft::ClickCloseBox(*w);
    else if (way == "Ctrl+W") ft::PressKey(*w, "Ctrl+W");
    else EXPECT_TRUE(fw::DoMenuCommand(way));
    // Code 0 is the quit request; elsewhere a code of -1 means no quit was asked for.
    EXPECT_EQ(ft::QuitCode(), 0);
  }
}

TEST_F(StartupTest, TheFrameworkSpeaksGermanOnItsOwn) {
  // Both messages checked below are drawn from the German message table installed here.
  UseGermanFrameworkMessages();
  fw::Ref<fw::Listbox> list = fw::New<fw::Listbox>();
  try {
    // A new list has no rows, so selecting row 5 raises OutOfBoundsException with the German text.
    list->ListIndex = 5;
    FAIL() << "a row that is not there raises";
  } catch (const fw::OutOfBoundsException& e) {
    EXPECT_EQ(e.Message, "Die Liste hat keine Zeile 5.");
  }
  // FillIn puts the exception's class and message into the template's placeholders.
  EXPECT_EQ(fw::FillIn(fw::CurrentMessages().unhandledException, "NilObjectException", "weg"),
            "Ein unerwarteter Fehler ist aufgetreten (NilObjectException): weg\n\nDas Programm wird beendet.");
  // An empty message table is set so that the German one does not carry into later tests.
  fw::SetMessages({});
}
