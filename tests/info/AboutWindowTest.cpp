/*
 * These tests cover the About window that the "AppleAbout" menu command opens. They check its
 * fixed layout, the styled imprint it reads from the bundle's Resources folder, how the command
 * reuses an open window, and how the window closes. SetUp and TearDown reset the framework and the
 * imprint cache around each test. A RecordingApp is registered with the shared menu bar, and the
 * menu handlers are added after that. Tests open the window through ChooseAbout and then inspect
 * the text area, screen grabs, dialogs, log lines and recorded exceptions. The imprint is expected
 * to be read once per cache reset, so tests that need a fresh reading call
 * ResetImpressumForTesting between openings.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/MenuBar1.h"
#include "app/Startup.h"
#include "framework/Testing.h"
#include "info/AboutWindow.h"
#include "info/Impressum.h"
#include "support/FakeBundle.h"

namespace ft = fw::testing;
using fw::Ref;

namespace {

// The application object, with the About command bound as start-up binds it; it keeps the
// exceptions that reach it instead of showing the report form.
class RecordingApp : public App {
 public:
  // Returning true marks the exception as handled. Only the class name is kept, so a test can
  // compare the whole list, for example against {"NilObjectException"}.
  bool Event_UnhandledException(const fw::RuntimeException& e) override {
    errors.push_back(e.ClassName());
    return true;
  }
  std::vector<std::string> errors;
};

// This second window pushes the About window back, so the tests can check which window is in front
// and which one a close command reaches.
class Other : public fw::Window {
 protected:
  void Layout() override { Title = "Anderes"; }
};

class AboutWindowTest : public ::testing::Test {
 protected:
  // The framework and the imprint cache are reset first, so nothing read or opened in an earlier
  // test carries over. The handlers are bound last, once the app and its menu bar are registered.
  void SetUp() override {
    ft::ResetFramework();
    ResetImpressumForTesting();
    ft::CaptureLog(true);
    ft::ScriptDialogAnswers({});
    app = fw::New<RecordingApp>();
    app->MenuBar = MenuBar1::Instance();
    fw::Application::Register(app);
    ApplicationAddMenuHandlers();
  }
  // Besides undoing SetUp, this releases the shared menu bar instance and clears any dialog
  // script, so the next test builds them again.
  void TearDown() override {
    ft::ResetFramework();
    ResetImpressumForTesting();
    MenuBar1::ReleaseInstance();
    ft::CaptureLog(false);
    ft::SetDialogScript(nullptr);
  }

  void WriteImprint(const std::string& content) const {
    // Binary mode writes the bytes unchanged, including the byte-order-mark case. The temporary
    // stream is flushed and closed at the end of the statement.
    std::ofstream(bundle.Resources() / "Impressum.rtf", std::ios::binary) << content;
  }

  // Chooses "Über Wendrik..." as the user would; answers the About window then open.
  Ref<AboutWindow> ChooseAbout() const {
    // This is EXPECT, not ASSERT, so the lookup below still runs if the command fails. Callers
    // check the returned window themselves where it matters.
    EXPECT_TRUE(fw::DoMenuCommand("AppleAbout"));
    return fw::Cast<AboutWindow>(fw::WindowList::Implicit(typeid(AboutWindow)));
  }

  // Only the plain characters are returned; style runs are dropped.
  static std::string Shown(const Ref<AboutWindow>& w) { return w->TextArea1()->StyledText()->Text(); }

  // Nothing reached the user or the log.
  void ExpectNothingReported() const {
    EXPECT_TRUE(ft::ShownDialogs().empty());
    EXPECT_TRUE(ft::LoggedLines().empty());
    EXPECT_TRUE(app->errors.empty());
  }

  FakeBundle bundle;
  Ref<RecordingApp> app;
};

int AboutWindowsOpen() {
  int n = 0;
  // Counts every About window in the window list. A result of 0 after the close box shows that
  // closing removes the window from the list.
  for (const auto& w : fw::WindowList::All()) n += fw::TryCast<AboutWindow>(w) ? 1 : 0;
  return n;
}

}  // namespace

TEST_F(AboutWindowTest, BuiltAsItsTablesSay) {
  Ref<AboutWindow> w = ChooseAbout();
  ASSERT_TRUE(w);
  EXPECT_TRUE(w->IsOpen());
  EXPECT_EQ(w->Title.Get(), "Über Wendrik");
  EXPECT_EQ(ft::Grab(*w)->Width(), 500);
  EXPECT_EQ(ft::Grab(*w)->Height(), 470);
  EXPECT_FALSE(ft::IsResizable(*w));
  EXPECT_FALSE(ft::HasMaximizeButton(*w));
  EXPECT_TRUE(w->HasBackColor.Get());
  EXPECT_EQ(w->BackColor.Get(), fw::Color::FromHex(0xFFFFFF));
  EXPECT_EQ(w->ControlCount(), 1);

  Ref<fw::TextArea> t = w->TextArea1();
  EXPECT_EQ(t->Name(), "TextArea1");
  // Comparing vectors prints all four values on a mismatch. The area spans 20 to 480 across and 14
  // to 450 down, which the margin test relies on.
  EXPECT_EQ((std::vector<int>{t->Left, t->Top, t->Width, t->Height}), (std::vector<int>{20, 14, 460, 436}));
  EXPECT_TRUE(t->ReadOnly.Get());
  EXPECT_TRUE(t->Styled.Get());
  EXPECT_FALSE(t->Border.Get());
  EXPECT_FALSE(t->ScrollbarHorizontal.Get());
  EXPECT_FALSE(t->ScrollbarVertical.Get());
  EXPECT_FALSE(t->UseFocusRing.Get());
  EXPECT_EQ(t->TextColor.Get(), fw::Color::FromHex(0x000000));
  EXPECT_EQ(t->BackColor.Get(), fw::Color::FromHex(0xFFFFFF));
  // A false result means the window handles "FileClose" nowhere itself; the Schliessen test checks
  // that the command still closes it.
  EXPECT_FALSE(w->HandleMenuCommand("FileClose")) << "the window handles no menu command";
}

TEST_F(AboutWindowTest, ShowsTheImprintWithItsStyles) {
  bundle.Put("Impressum.rtf");
  Ref<AboutWindow> w = ChooseAbout();
  Ref<fw::StyledText> st = w->TextArea1()->StyledText();
  const std::string text = st->Text();
  for (const char* part : {"Angaben gemäß § 5 DDG", "Geschäftsführerin", "Verantwortlich für den Inhalt",
                           "www.korvid.example", "© 2012 Korvid Software GmbH"})
    EXPECT_NE(text.find(part), std::string::npos) << part;

  // At least four runs are needed, because the heading, an italic run, a link and the last run are
  // all examined.
  ASSERT_GT(st->StyleRunCount(), 3);
  fw::StyleRun heading = st->StyleRun(0);
  EXPECT_EQ(heading.Text, "Impressum");
  EXPECT_TRUE(heading.Bold);
  EXPECT_GT(heading.Size, st->StyleRun(st->StyleRunCount() - 1).Size);
  bool italic = false, link = false;
  for (int i = 0; i < st->StyleRunCount(); ++i) {
    fw::StyleRun r = st->StyleRun(i);
    italic |= r.Italic && r.Text.find("gemäß") != std::string::npos;
    // A run counts as the link only if it is underlined, has exactly the address text, and has
    // more blue than red in its colour.
    link |= r.Underline && r.Text == "www.korvid.example" && r.TextColor.Blue > r.TextColor.Red;
  }
  EXPECT_TRUE(italic);
  EXPECT_TRUE(link);
  ExpectNothingReported();
}

TEST_F(AboutWindowTest, TheTextStaysInsideTheMargins) {
  bundle.Put("Impressum.rtf");
  Ref<AboutWindow> w = ChooseAbout();
  Ref<fw::Picture> shot = ft::Grab(*w);
  // The bounds start inverted: left and top at the picture size, right and bottom at -1. The first
  // non-white pixel therefore sets all four. If right is still -1, only white was drawn.
  int left = shot->Width(), top = shot->Height(), right = -1, bottom = -1;
  for (int y = 0; y < shot->Height(); ++y)
    for (int x = 0; x < shot->Width(); ++x)
      if (shot->PixelAt(x, y) != fw::Color::FromHex(0xFFFFFF)) {
        left = std::min(left, x);
        top = std::min(top, y);
        right = std::max(right, x);
        bottom = std::max(bottom, y);
      }
  ASSERT_GE(right, 0) << "nothing drawn";
  // Ink must stay inside the area: left at least 20, top at least 14, right below 480 (20+460),
  // bottom below 450 (14+436).
  EXPECT_GE(left, 20);
  EXPECT_GE(top, 14);
  EXPECT_LT(right, 480);
  EXPECT_LT(bottom, 450);
  // These upper limits catch text that lies inside the area but far from its top-left corner.
  EXPECT_LT(left, 30) << "the text starts at the left margin";
  EXPECT_LT(top, 30) << "the text starts at the top margin";
}

// The area has no scroll bar: the whole imprint, its last line included, fits the area as laid out
// with the fonts it is drawn in.
TEST_F(AboutWindowTest, TheWholeImprintFitsTheArea) {
  bundle.Put("Impressum.rtf");
  Ref<AboutWindow> w = ChooseAbout();
  // Pending events run first so the layout exists before it is measured.
  ft::ProcessEvents();
  ft::TextRoom room = ft::LaidOutText(*w->TextArea1());
  EXPECT_EQ(room.viewHeight, 436);
  // With a view height of 436, the text must be taller than 218. This stops an empty layout from
  // passing the next check.
  EXPECT_GT(room.textHeight, room.viewHeight / 2) << "the imprint is laid out";
  EXPECT_LE(room.textHeight, room.viewHeight);
}

TEST_F(AboutWindowTest, TheImprintIsReadOnceAcrossTwoOpenings) {
  WriteImprint("{\\rtf1 erste Fassung}");
  Ref<AboutWindow> first = ChooseAbout();
  EXPECT_EQ(Shown(first), "erste Fassung");
  ft::ClickCloseBox(*first);
  EXPECT_EQ(AboutWindowsOpen(), 0);

  WriteImprint("{\\rtf1 zweite Fassung}");
  Ref<AboutWindow> second = ChooseAbout();
  EXPECT_NE(second, first) << "a closed window is gone; the command builds a new one";
  // No cache reset happens between the two openings, so the rewritten file must not be shown.
  EXPECT_EQ(Shown(second), "erste Fassung");
  ExpectNothingReported();
}

TEST_F(AboutWindowTest, AMissingImprintGivesAnEmptyAreaForTheWholeRun) {
  Ref<AboutWindow> w = ChooseAbout();
  ASSERT_TRUE(w && w->IsOpen());
  EXPECT_EQ(Shown(w), "");
  ft::ClickCloseBox(*w);

  bundle.Put("Impressum.rtf");
  EXPECT_EQ(Shown(ChooseAbout()), "") << "the file that appeared later is not read";
  ExpectNothingReported();
}

TEST_F(AboutWindowTest, EmptyAndNonRtfFilesGiveAnEmptyArea) {
  // The four cases are an empty file, plain text, HTML, and RTF preceded by a UTF-8 byte-order
  // mark. Each must give no text and no style runs.
  for (const char* content : {"", "Impressum\nKorvid Software GmbH\n", "<html><body>Impressum</body></html>",
                              "\xEF\xBB\xBF{\\rtf1 Impressum}"}) {
    SCOPED_TRACE(content);
    // The cache is reset on each pass; otherwise only the first content would ever be read.
    ResetImpressumForTesting();
    WriteImprint(content);
    Ref<AboutWindow> w = ChooseAbout();
    EXPECT_EQ(Shown(w), "");
    EXPECT_EQ(w->TextArea1()->StyledText()->StyleRunCount(), 0);
    ft::ClickCloseBox(*w);
  }
  ExpectNothingReported();
}

TEST_F(AboutWindowTest, TheCommandRaisesTheOpenWindowAndBuildsNoSecond) {
  Ref<AboutWindow> about = ChooseAbout();
  // Opening this window brings it in front of the About window.
  Ref<Other> other = fw::ImplicitInstance<Other>();
  EXPECT_EQ(fw::WindowList::Front(), Ref<fw::Window>(other));

  // Getting the same Ref back means the command raised the existing window and built no new one.
  EXPECT_EQ(ChooseAbout(), about);
  EXPECT_EQ(fw::WindowList::Front(), Ref<fw::Window>(about));
  EXPECT_EQ(AboutWindowsOpen(), 1);

  // The About window is minimised and the other window shown, so the command has to both restore
  // the About window and raise it.
  ft::Minimise(*about);
  other->Show();
  EXPECT_EQ(ChooseAbout(), about);
  EXPECT_FALSE(ft::IsMinimised(*about)) << "a minimised About window comes back";
  EXPECT_EQ(fw::WindowList::Front(), Ref<fw::Window>(about));
  EXPECT_EQ(AboutWindowsOpen(), 1);
}

// The About window registers no "Schließen" of its own: the command closes it, and only it.
TEST_F(AboutWindowTest, SchliessenClosesTheWindowInFront) {
  // This window stays open through both passes, showing that each close reaches only the About
  // window.
  Ref<Other> other = fw::ImplicitInstance<Other>();
  for (const char* how : {"Ctrl+W", "menu"}) {
    SCOPED_TRACE(how);
    Ref<AboutWindow> about = ChooseAbout();
    ASSERT_EQ(fw::WindowList::Front(), Ref<fw::Window>(about));
    if (std::string(how) == "menu") {
      EXPECT_TRUE(fw::DoMenuCommand("FileClose"));
    } else {
      ft::PressKey(*about, "Ctrl+W");
    }
    EXPECT_TRUE(about->IsClosed());
    EXPECT_EQ(AboutWindowsOpen(), 0);
    EXPECT_TRUE(other->IsOpen());
    EXPECT_EQ(ft::QuitCode(), -1);
  }
}

// A nil executable folder raises in the first call, through the text area's Open event to the
// application; the window still opens, empty, and later openings raise nothing.
TEST_F(AboutWindowTest, ANilFolderAboveTheExecutableRaisesOnceOnly) {
  // Both executable paths are expected to yield a nil folder above the executable, so the first
  // reading fails with NilObjectException.
  for (const char* executable : {"/", "/Wendrik"}) {
    SCOPED_TRACE(executable);
    // The cache and the error list are cleared per pass, so each path gets its own first reading
    // and its own count.
    ResetImpressumForTesting();
    app->errors.clear();
    ft::SetExecutableFile(std::string(executable));
    Ref<AboutWindow> w = ChooseAbout();
    ASSERT_TRUE(w && w->IsOpen());
    EXPECT_EQ(Shown(w), "");
    EXPECT_EQ(app->errors, (std::vector<std::string>{"NilObjectException"}));
    ft::ClickCloseBox(*w);

    EXPECT_EQ(Shown(ChooseAbout()), "");
    // The count stays at 1, because the second opening uses the remembered failure rather than
    // retrying.
    EXPECT_EQ(app->errors.size(), 1u) << "the failure is not retried";
    // The window is looked up in the window list because the Ref from the second ChooseAbout was
    // not kept.
    ft::ClickCloseBox(*fw::WindowList::Implicit(typeid(AboutWindow)));
  }
}
