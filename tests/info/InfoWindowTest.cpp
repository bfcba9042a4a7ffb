// The explanation window: built hidden, one topic at a time at the place under the banner, the
// window brought to the front, closed by FileClose or its close box; and texts that fit.
#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "app/MenuBar1.h"
#include "common/KorvidCanvas.h"
#include "common/Pictures.h"
#include "framework/Framework.h"
#include "framework/Testing.h"
#include "support/RecordingApp.h"
#include "info/InfoWindow.h"
#include "info/Topics.h"

namespace ft = fw::testing;
using fw::Ref;

namespace {

// Another window of the program, to stand in front of the explanation window.
class OtherWindow : public fw::Window {
 protected:
  // Layout only sets a title, so this window adds nothing but a second open window to put in front
  // of the explanation window.
  void Layout() override { Title = "Other"; }
};

// Only Label controls count; the two canvases are skipped, so a test compares just which heading
// and text pair is showing.
std::set<std::string> VisibleLabels(fw::Window& w) {
  std::set<std::string> names;
  for (int i = 0; i < w.ControlCount(); ++i)
    if (auto label = fw::TryCast<fw::Label>(w.ControlAt(i)); label && label->Visible) names.insert(label->Name());
  return names;
}

// Gives a control's place as "left/top", for example "45/96" for a heading at the top place, so an
// expected place is one string.
std::string Place(const Ref<fw::Control>& c) {
  return std::to_string(c->Left.Get()) + "/" + std::to_string(c->Top.Get());
}

// The label's text laid out at the label's width with unlimited height: the first and last pixel
// rows that hold ink, or -1 when none does.
std::pair<int, int> InkRows(fw::Label& label) {
  // The height is saved and put back after the grab; at 1000 a text longer than its label is still
  // drawn, so last can reach past the label's own height and the fit checks below can fail.
  const int height = label.Height;
  label.Height = 1000;
  Ref<fw::Picture> shot = ft::Grab(label);
  label.Height = height;
  int first = -1, last = -1;
  // A row has ink when any pixel's red is under 0xB0, which the labels' 0x4C4C4C text passes; the
  // break stops at the first such pixel, first keeps the earliest inked row and last the latest.
  for (int y = 0; y < shot->Height(); ++y) {
    for (int x = 0; x < shot->Width(); ++x) {
      if (shot->PixelAt(x, y).Red < 0xB0) {
        if (first < 0) first = y;
        last = y;
        break;
      }
    }
  }
  return {first, last};
}

// Each test starts from a reset framework with a fresh RecordingApp registered under MenuBar1 and
// the executable path inside WENDRIK_BUNDLE; TearDown fails the test on any error the app
// recorded, then resets again.
class InfoWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ft::ResetFramework();
    ResetPictureHolders();
    ft::SetExecutableFile(std::string(WENDRIK_BUNDLE) + "/Contents/MacOS/Wendrik");
    app = fw::New<RecordingApp>();
    app->MenuBar = MenuBar1::Instance();
    fw::Application::Register(app);
  }
  void TearDown() override {
    // Checked before the reset, while the app still holds the errors of this test.
    EXPECT_EQ(app->errors, std::vector<std::string>{});
    ft::ResetFramework();
    ft::SetExecutableFile(std::nullopt);
    ResetPictureHolders();
  }
  Ref<RecordingApp> app;
};

}  // namespace

TEST_F(InfoWindowTest, BuiltHiddenWithEveryLabelHiddenAndTheRightColumnMovedToTheLeftEdge) {
  // Instance builds the window but shows nothing: no topic method has run.
  Ref<InfoWindow> w = InfoWindow::Instance();
  EXPECT_FALSE(w->Visible);
  EXPECT_FALSE(w->IsOpen());
  // One row per control: name, class, place and size, tab index, weight, wrapping, visibility.
  // The right-hand labels already stand at the left edge: their Open events have run.
  std::vector<std::string> rows;
  for (int i = 0; i < w->ControlCount(); ++i) {
    Ref<fw::Control> c = w->ControlAt(i);
    std::ostringstream row;
    // The KorvidCanvas test comes first, so a control that would also pass as a Canvas is named by
    // the narrower class; anything else is written as Label.
    row << c->Name() << " " << (fw::TryCast<KorvidCanvas>(c) ? "KorvidCanvas" : fw::TryCast<fw::Canvas>(c) ? "Canvas" : "Label")
        << " " << Place(c) << " " << c->Width.Get() << "x" << c->Height.Get() << " tab " << c->TabIndex.Get()
        << (c->Visible ? " visible" : "");
    // Every label, heading or text, must share one font, size, colour and alignment; only bold and
    // multiline differ.
    if (auto label = fw::TryCast<fw::Label>(c)) {
      row << (label->Bold ? " bold" : "") << (label->Multiline ? " multiline" : "");
      EXPECT_EQ(label->TextFont.Get(), "Lucida Grande Bold") << c->Name();
      EXPECT_EQ(label->TextSize.Get(), 13.0) << c->Name();
      EXPECT_EQ(label->TextUnit.Get(), 0) << c->Name();
      EXPECT_EQ(label->TextColor.Get(), fw::Color::FromHex(0x4C4C4C)) << c->Name();
      EXPECT_EQ(label->TextAlign.Get(), 0) << c->Name();
      EXPECT_FALSE(label->Selectable || label->Transparent || label->Italic || label->Underline) << c->Name();
    }
    rows.push_back(row.str());
  }
  // Each heading stands at x 45, right of the 13x13 question mark at 20/100, and its text 32 below
  // it (96 to 128, 300 to 332); the 64, Rosetta and AppStore pairs share the RAM, HD and VRAM
  // places, and from iOpenCL on the text label comes before its heading in tab order.
  const std::vector<std::string> expected = {
      "Canvas1 KorvidCanvas 0/0 640x58 tab 0 visible",
      "Canvas2 Canvas 20/100 13x13 tab 1 visible",
      "uCPU Label 45/96 200x20 tab 2 bold",
      "iCPU Label 20/128 600x172 tab 3 multiline",
      "uRAM Label 45/300 200x20 tab 4 bold",
      "iRAM Label 20/332 600x140 tab 5 multiline",
      "uHD Label 45/484 200x20 tab 6 bold",
      "iHD Label 20/516 600x153 tab 7 multiline",
      "uVRAM Label 45/681 200x20 tab 8 bold",
      "iVRAM Label 20/713 600x124 tab 9 multiline",
      "iOpenCL Label 20/881 600x112 tab 10 multiline",
      "uOpenCL Label 45/849 200x20 tab 11 bold",
      "i64 Label 20/332 600x121 tab 12 multiline",
      "u64 Label 45/300 200x20 tab 13 bold",
      "uRosetta Label 45/484 200x20 tab 14 bold",
      "iRosetta Label 20/516 600x113 tab 15 multiline",
      "iAppStore Label 20/713 600x113 tab 16 multiline",
      "uAppStore Label 45/681 200x20 tab 17 bold",
      "uOS Label 45/865 200x20 tab 18 bold",
      "iOS Label 20/897 600x113 tab 19 multiline",
      "iModell Label 20/128 600x121 tab 20 multiline",
      "uModell Label 45/96 200x20 tab 21 bold",
      "iKEXT Label 20/1037 600x121 tab 22 multiline",
      "uKEXT Label 45/1005 200x20 tab 23 bold",
  };
  EXPECT_EQ(rows, expected);
  // Backdrops are compared by the object they point to, so both canvases must hold the very
  // pictures the holders hand out.
  EXPECT_EQ(w->Canvas2()->Backdrop.Get().Get(), button_fragezeichen().Get());
  EXPECT_EQ(w->Canvas1()->Backdrop.Get().Get(), Banner_Logo().Get()) << "the banner has opened too";
}

TEST_F(InfoWindowTest, AFixedSizeWindowUnderTheApplicationsMenuBar) {
  Ref<InfoWindow> w = InfoWindow::Instance();
  // ShowCPU opens the window; any topic would do here.
  w->ShowCPU();
  EXPECT_EQ(w->Title.Get(), "Mountain Lion Info");
  EXPECT_FALSE(ft::IsResizable(*w));
  EXPECT_FALSE(ft::HasMaximizeButton(*w));
  // The window has no MenuBar of its own, yet exactly these two menu titles are shown on it.
  EXPECT_FALSE(w->MenuBar.Get());
  EXPECT_EQ(ft::ShownMenuTitles(*w), (std::vector<std::string>{"Ablage", "Bearbeiten"}));
  Ref<fw::Picture> content = ft::Grab(*w);
  EXPECT_EQ(content->Width(), 640);
  // This content height of 311 is the lower edge the fit test uses.
  EXPECT_EQ(content->Height(), 311);
  // The window manager is asked for one size, the menu bar included.
  const ft::SizeLimits limits = ft::NativeSizeLimits(*w);
  EXPECT_EQ(limits.minWidth, 640);
  EXPECT_GT(limits.minHeight, 311);
  EXPECT_EQ(limits.maxWidth, limits.minWidth);
  EXPECT_EQ(limits.maxHeight, limits.minHeight);
}

TEST_F(InfoWindowTest, EachTopicOnAClosedWindowShowsOnlyItsPairAtTheTopPlace) {
  for (const Topic& topic : kTopics) {
    SCOPED_TRACE(topic.name);
    // Each topic starts from a reset with the app registered again, so ShowTopic meets no window
    // and has to build one.
    ft::ResetFramework();
    fw::Application::Register(app);
    ShowTopic(topic);
    Ref<InfoWindow> w = InfoWindow::Instance();
    EXPECT_TRUE(w->Visible);
    EXPECT_TRUE(w->IsOpen());
    EXPECT_EQ(fw::WindowList::Front().Get(), w.Get());
    // Wherever the pair was built, for example uKEXT at 45/1005, the topic moves it to the top
    // place and leaves every other label hidden.
    EXPECT_EQ(VisibleLabels(*w), (std::set<std::string>{topic.heading, topic.text}));
    Ref<fw::Label> heading = w->ControlAs<fw::Label>(topic.heading), text = w->ControlAs<fw::Label>(topic.text);
    EXPECT_EQ(heading->Text.Get(), topic.headingText);
    EXPECT_EQ(Place(heading), "45/96");
    EXPECT_EQ(Place(text), "20/128");
    EXPECT_TRUE(w->Canvas1()->Visible);
    EXPECT_TRUE(w->Canvas2()->Visible);
  }
}

TEST_F(InfoWindowTest, ASecondTopicReplacesTheFirstAndBringsTheWindowToTheFront) {
  const size_t n = std::size(kTopics);
  // (i + 1) % n pairs each topic with the next and the last, KEXT, with CPU, so every topic is
  // once shown over another; the window lives on across turns.
  for (size_t i = 0; i < n; ++i) {
    const Topic& first = kTopics[i];
    const Topic& second = kTopics[(i + 1) % n];
    SCOPED_TRACE(std::string(first.name) + " then " + second.name);
    ShowTopic(first);
    Ref<InfoWindow> w = InfoWindow::Instance();
    Ref<OtherWindow> other = fw::ImplicitInstance<OtherWindow>();
    // Asserted so that the front check after the second topic proves the topic raised the window.
    ASSERT_EQ(fw::WindowList::Front().Get(), other.Get());
    ShowTopic(second);
    // The second topic reuses the open window rather than building another.
    EXPECT_EQ(InfoWindow::Instance().Get(), w.Get());
    EXPECT_EQ(fw::WindowList::Front().Get(), w.Get());
    EXPECT_EQ(VisibleLabels(*w), (std::set<std::string>{second.heading, second.text}));
    EXPECT_EQ(Place(w->ControlAs<fw::Label>(second.heading)), "45/96");
    EXPECT_EQ(Place(w->ControlAs<fw::Label>(second.text)), "20/128");
    // Nothing moves a label back: the first pair waits, hidden, at the top place.
    EXPECT_EQ(Place(w->ControlAs<fw::Label>(first.heading)), "45/96");
    EXPECT_EQ(Place(w->ControlAs<fw::Label>(first.text)), "20/128");
    EXPECT_TRUE(w->Canvas1()->Visible && w->Canvas2()->Visible);
    // Closed so the next turn's ImplicitInstance makes a new window in front.
    other->Close();
  }
}

TEST_F(InfoWindowTest, TheSameTopicTwiceAndAClickOnTheQuestionMarkChangeNothing) {
  // kTopics[2] is the HD topic, hence uHD and iHD below.
  ShowTopic(kTopics[2]);
  Ref<InfoWindow> w = InfoWindow::Instance();
  Ref<fw::Picture> before = ft::Grab(*w);
  fw::ImplicitInstance<OtherWindow>();
  ShowTopic(kTopics[2]);
  // The click lands inside the 13x13 question mark; ProcessEvents(20) lets any reaction run before
  // the checks.
  ft::Click(*w->Canvas2(), 5, 5);
  ft::ProcessEvents(20);
  EXPECT_EQ(fw::WindowList::Front().Get(), w.Get());
  EXPECT_EQ(VisibleLabels(*w), (std::set<std::string>{"uHD", "iHD"}));
  Ref<fw::Picture> after = ft::Grab(*w);
  // Counts every pixel that changed between the two grabs; one is enough to fail.
  int differing = 0;
  for (int y = 0; y < after->Height(); ++y)
    for (int x = 0; x < after->Width(); ++x) differing += before->PixelAt(x, y) != after->PixelAt(x, y);
  EXPECT_EQ(differing, 0);
}

TEST_F(InfoWindowTest, ClosingEndsTheWindowAndTheNextTopicBuildsAFreshOne) {
  // Captureless lambdas convert to the plain function pointer close.
  struct Way {
    const char* name;
    void (*close)(InfoWindow&);
  };
  const Way ways[] = {
      {"FileClose in front", [](InfoWindow&) { EXPECT_TRUE(fw::DoMenuCommand("FileClose")); }},
      {"close box", [](InfoWindow& w) { ft::ClickCloseBox(w); }},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    // Opened first, so the topic's window has to come to the front of it.
    Ref<OtherWindow> other = fw::ImplicitInstance<OtherWindow>();
    ShowTopic(kTopics[0]);
    Ref<InfoWindow> first = InfoWindow::Instance();
    way.close(*first);
    EXPECT_TRUE(first->IsClosed());
    EXPECT_TRUE(other->IsOpen()) << "only the explanation window closes";
    // kTopics[4] is OpenCL; a topic after a close must build a new window, not reuse the closed
    // one.
    ShowTopic(kTopics[4]);
    Ref<InfoWindow> second = InfoWindow::Instance();
    EXPECT_NE(second.Get(), first.Get());
    EXPECT_EQ(VisibleLabels(*second), (std::set<std::string>{"uOpenCL", "iOpenCL"}));
    EXPECT_EQ(fw::WindowList::Front().Get(), second.Get());
    // Both close, so the next way starts with no window open, like the first.
    second->Close();
    other->Close();
  }
}

// Each text, laid out in the window's font at its label's width, starts at the top of its label
// and ends inside it; shown at the top place it ends above the window's lower edge.
TEST_F(InfoWindowTest, EveryExplanationFitsItsLabel) {
  // The window is never shown; each label is measured at the size it was built with.
  Ref<InfoWindow> w = InfoWindow::Instance();
  for (const Topic& topic : kTopics) {
    SCOPED_TRACE(topic.name);
    Ref<fw::Label> text = w->ControlAs<fw::Label>(topic.text);
    auto [first, last] = InkRows(*text);
    ASSERT_GE(first, 0) << "the text is drawn";
    // Fewer than 6 blank rows above the first ink.
    EXPECT_LT(first, 6) << "the text starts at the top of its label";
    EXPECT_LT(last, text->Height.Get()) << "the text ends inside its label";
    // 128 is the text's top place and 311 the window's content height, so iCPU, for example, must
    // end its ink above row 183 of the label.
    EXPECT_LT(128 + last, 311) << "the text ends inside the window";
  }
}
