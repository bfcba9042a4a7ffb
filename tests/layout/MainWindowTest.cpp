// The main window as built: window properties, the control table, focus, accessors, and how the
// headings sit on the grey bar.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <sstream>
#include <utility>

#include "app/MenuBar1.h"
#include "checks/MainWindow.h"
#include "common/KorvidCanvas.h"
#include "common/Pictures.h"
#include "framework/Framework.h"
#include "framework/Testing.h"
#include "support/FakeBundle.h"

namespace {

// The window as created, before any check has written into it.
class UncheckedMainWindow : public MainWindow {
 protected:
  // An empty Event_Open keeps the checks from running, so labels keep their built-in texts such as
  // "?".
  void Event_Open() override {}
};

// Formats only red, green and blue as #RRGGBB and drops alpha. The eight-byte buffer holds the
// seven characters plus the terminator.
std::string Hex(const fw::Color& c) {
  char text[8];
  std::snprintf(text, sizeof text, "#%02X%02X%02X", c.Red, c.Green, c.Blue);
  return text;
}

// One line per control: name, class, geometry, tab index, then text, colour and weight, or the
// backdrop named by the picture accessor that answers the identical picture.
std::vector<std::string> ControlTable(fw::Window& w) {
  // Keys are the accessors' picture objects, so a backdrop is named only when it is the identical
  // object, not merely a picture with equal pixels. A backdrop missing from this map prints "?".
  const std::map<fw::Picture*, std::string> pictures = {
      {SchriftZRV().Get(), "SchriftZRV"},     {Anzeigebalken_rot().Get(), "Anzeigebalken_rot"},
      {Grauer_Balken().Get(), "Grauer_Balken"}, {button_fragezeichen().Get(), "button_fragezeichen"},
      {Banner_Logo().Get(), "Banner_Logo"},
  };
  std::vector<std::string> rows;
  for (int i = 0; i < w.ControlCount(); ++i) {
    fw::Ref<fw::Control> c = w.ControlAt(i);
    std::ostringstream row;
    row << c->Name() << " ";
    // KorvidCanvas is tried before fw::Canvas because the banner also casts to fw::Canvas: its row
    // shows a backdrop. A control matching none of the four casts gets no class name, leaving two
    // spaces in its row.
    if (auto banner = fw::TryCast<KorvidCanvas>(c)) row << "KorvidCanvas";
    else if (auto canvas = fw::TryCast<fw::Canvas>(c)) row << "Canvas";
    else if (auto label = fw::TryCast<fw::Label>(c)) row << "Label";
    else if (auto button = fw::TryCast<fw::PushButton>(c)) row << "PushButton";
    row << " " << c->Left.Get() << "," << c->Top.Get() << " " << c->Width.Get() << "x" << c->Height.Get() << " tab "
        << c->TabIndex.Get();
    if (auto canvas = fw::TryCast<fw::Canvas>(c)) {
      auto found = pictures.find(canvas->Backdrop.Get().Get());
      row << " backdrop " << (found == pictures.end() ? "?" : found->second);
    } else if (auto label = fw::TryCast<fw::Label>(c)) {
      row << " \"" << label->Text.Get() << "\" " << Hex(label->TextColor) << (label->Bold ? " bold" : "");
    } else if (auto button = fw::TryCast<fw::PushButton>(c)) {
      row << " \"" << button->Caption.Get() << "\"";
    }
    rows.push_back(row.str());
  }
  return rows;
}

class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetPictureHolders();
    fw::testing::SetExecutableFile(std::string(WENDRIK_BUNDLE) + "/Contents/MacOS/Wendrik");
  }
  void TearDown() override {
    fw::testing::ResetFramework();
    fw::testing::SetExecutableFile(std::nullopt);
    ResetPictureHolders();
  }
};

// Compares the whole table at once. Any change in creation order, geometry, tab index, text,
// colour, weight or backdrop shows up as a mismatch, and the tab values are compared as listed,
// gaps included.
TEST_F(MainWindowTest, ControlsInCreationOrder) {
  fw::Ref<UncheckedMainWindow> w = fw::ImplicitInstance<UncheckedMainWindow>();
  const std::vector<std::string> expected = {
      "Canvas3 Canvas 168,83 304x16 tab 35 backdrop SchriftZRV",
      "StaticText1 Label 42,181 150x20 tab 0 \"CPU\" #4C4C4C",
      "Canvas1 KorvidCanvas 0,0 640x58 tab 24 backdrop Banner_Logo",
      "PushButton1 PushButton 42,437 187x20 tab 25 \"PPC-Programme suchen\"",
      "oCPU Canvas 424,182 133x18 tab 26 backdrop Anzeigebalken_rot",
      "oRAM Canvas 424,214 133x18 tab 27 backdrop Anzeigebalken_rot",
      "oHD Canvas 424,246 133x18 tab 28 backdrop Anzeigebalken_rot",
      "oVRAM Canvas 424,278 133x18 tab 29 backdrop Anzeigebalken_rot",
      "oCL Canvas 424,310 133x18 tab 30 backdrop Anzeigebalken_rot",
      "o64 Canvas 424,342 133x18 tab 31 backdrop Anzeigebalken_rot",
      "Canvas2 Canvas 31,118 582x19 tab 32 backdrop Grauer_Balken",
      "StaticText2 Label 42,117 150x20 tab 36 \"Komponente\" #FFFFFF bold",
      "StaticText22 Label 42,213 150x20 tab 37 \"RAM (Arbeitsspeicher)\" #4C4C4C",
      "StaticText24 Label 42,245 150x20 tab 38 \"Festplatte\" #4C4C4C",
      "StaticText25 Label 42,277 150x20 tab 39 \"Video-RAM\" #4C4C4C",
      "StaticText26 Label 42,309 150x20 tab 40 \"OpenCL GPU\" #4C4C4C",
      "StaticText27 Label 42,341 150x20 tab 41 \"64-Bit-Modus\" #4C4C4C",
      "StaticText28 Label 204,118 100x20 tab 42 \"Benötigt\" #FFFFFF bold",
      "StaticText29 Label 204,181 100x20 tab 43 \"Intel\" #4C4C4C",
      "StaticText30 Label 204,213 100x20 tab 44 \"2,0 GB\" #4C4C4C",
      "StaticText31 Label 204,245 100x20 tab 45 \"10 GB\" #4C4C4C",
      "StaticText32 Label 204,277 100x20 tab 46 \"64 MB\" #4C4C4C",
      "StaticText33 Label 204,309 100x20 tab 47 \"Empfohlen\" #4C4C4C",
      "StaticText34 Label 204,341 100x20 tab 48 \"Benötigt\" #4C4C4C",
      "StaticText35 Label 316,118 100x20 tab 49 \"Vorhanden\" #FFFFFF bold",
      "iCPU Label 316,181 100x20 tab 50 \"?\" #4C4C4C",
      "iRAM Label 316,213 100x20 tab 51 \"?\" #4C4C4C",
      "iHD Label 316,245 100x20 tab 52 \"?\" #4C4C4C",
      "iVRAM Label 316,277 100x20 tab 53 \"?\" #4C4C4C",
      "iOpenCL Label 316,309 100x20 tab 54 \"?\" #4C4C4C",
      "i64bit Label 316,341 100x20 tab 55 \"?\" #4C4C4C",
      "StaticText36 Label 424,117 100x20 tab 56 \"Kompatibel\" #FFFFFF bold",
      "hCPU Canvas 600,184 13x13 tab 57 backdrop button_fragezeichen",
      "hRAM Canvas 600,216 13x13 tab 58 backdrop button_fragezeichen",
      "hHD Canvas 600,248 13x13 tab 59 backdrop button_fragezeichen",
      "hVRAM Canvas 600,280 13x13 tab 60 backdrop button_fragezeichen",
      "hOpenCL Canvas 600,312 13x13 tab 61 backdrop button_fragezeichen",
      "h64 Canvas 600,344 13x13 tab 62 backdrop button_fragezeichen",
      "oOS Canvas 424,374 133x18 tab 63 backdrop Anzeigebalken_rot",
      "StaticText37 Label 42,373 150x20 tab 64 \"OS X Version\" #4C4C4C",
      "StaticText38 Label 204,373 100x20 tab 65 \"10.6.6\" #4C4C4C",
      "iOS Label 316,373 100x20 tab 66 \"?\" #4C4C4C",
      "hOS Canvas 600,376 13x13 tab 67 backdrop button_fragezeichen",
      "oAppStore Canvas 424,406 133x18 tab 68 backdrop Anzeigebalken_rot",
      "StaticText39 Label 42,405 150x20 tab 69 \"App Store\" #4C4C4C",
      "StaticText40 Label 204,405 100x20 tab 70 \"Benötigt\" #4C4C4C",
      "iAppStore Label 316,405 100x20 tab 71 \"?\" #4C4C4C",
      "hAppStore Canvas 600,408 13x13 tab 72 backdrop button_fragezeichen",
      "StaticText11 Label 42,149 150x20 tab 73 \"Mac Modell\" #4C4C4C",
      "oModell Canvas 424,150 133x18 tab 74 backdrop Anzeigebalken_rot",
      "StaticText291 Label 204,149 100x20 tab 75 \"Neueres\" #4C4C4C",
      "iModell Label 316,149 100x20 tab 76 \"?\" #4C4C4C",
      "hModell Canvas 600,152 13x13 tab 77 backdrop button_fragezeichen",
      "PushButton2 PushButton 426,437 187x20 tab 78 \"Fehler melden\"",
      "PushButton3 PushButton 241,437 173x20 tab 79 \"Extensions suchen\"",
  };
  EXPECT_EQ(ControlTable(*w), expected);
}

// Properties shared by every control of a class are checked in this loop instead of being added to
// the table.
TEST_F(MainWindowTest, ControlsDeclaredAlikePerClass) {
  fw::Ref<UncheckedMainWindow> w = fw::ImplicitInstance<UncheckedMainWindow>();
  for (int i = 0; i < w->ControlCount(); ++i) {
    fw::Ref<fw::Control> c = w->ControlAt(i);
    SCOPED_TRACE(c->Name());
    EXPECT_TRUE(c->Visible);
    EXPECT_TRUE(c->Enabled);
    EXPECT_FALSE(c->LockBottom);
    EXPECT_EQ(c->HelpTag.Get(), "");
    EXPECT_EQ(c->InitialParent.Get(), "");
    if (auto label = fw::TryCast<fw::Label>(c)) {
      EXPECT_EQ(label->TextFont.Get(), "System");
      EXPECT_EQ(label->TextSize.Get(), 0.0);
      EXPECT_FALSE(label->Transparent);
      EXPECT_FALSE(label->Multiline);
    }
    if (auto canvas = fw::TryCast<fw::Canvas>(c)) {
      EXPECT_FALSE(canvas->AcceptFocus);
      EXPECT_FALSE(canvas->DoubleBuffer);
      EXPECT_TRUE(canvas->EraseBackground);
    }
    if (auto button = fw::TryCast<fw::PushButton>(c)) {
      EXPECT_EQ(button->TextFont.Get(), "System");
      EXPECT_FALSE(button->Default);
      EXPECT_FALSE(button->Cancel);
    }
  }
}

// The grab of the contents is 640 by 477, while the native limits are taller because they include
// the menu bar. Equal minimum and maximum limits are what keep the window at a fixed size.
TEST_F(MainWindowTest, FixedSizeDocumentWindowWithItsMenuBar) {
  fw::Ref<UncheckedMainWindow> w = fw::ImplicitInstance<UncheckedMainWindow>();
  EXPECT_EQ(w->Title.Get(), "Wendrik");
  EXPECT_TRUE(w->IsOpen());
  EXPECT_FALSE(fw::testing::IsResizable(*w));
  EXPECT_FALSE(fw::testing::HasMaximizeButton(*w));
  fw::Ref<fw::Picture> content = fw::testing::Grab(*w);
  EXPECT_EQ(content->Width(), 640);
  EXPECT_EQ(content->Height(), 477);
  // The window manager is asked for one size, the menu bar included.
  const fw::testing::SizeLimits limits = fw::testing::NativeSizeLimits(*w);
  EXPECT_EQ(limits.minWidth, 640);
  EXPECT_GT(limits.minHeight, 477);
  EXPECT_EQ(limits.maxWidth, limits.minWidth);
  EXPECT_EQ(limits.maxHeight, limits.minHeight);
  // The window must use the same object that MenuBar1::Instance() returns.
  EXPECT_EQ(w->MenuBar.Get().Get(), MenuBar1::Instance().Get());
  EXPECT_EQ(fw::testing::ShownMenuTitles(*w), (std::vector<std::string>{"Ablage", "Bearbeiten"}));
}

// Canvases refuse focus and labels are not in the chain, so only the three buttons remain, ordered
// by their tab indexes 25, 78 and 79.
TEST_F(MainWindowTest, OnlyThePushButtonsTakeFocusInTabIndexOrder) {
  fw::Ref<UncheckedMainWindow> w = fw::ImplicitInstance<UncheckedMainWindow>();
  EXPECT_EQ(fw::testing::FocusChain(*w), (std::vector<std::string>{"PushButton1", "PushButton2", "PushButton3"}));
}

// Each accessor must return the very object at its position in the control list. The list below is
// therefore in creation order, and its length must equal ControlCount.
TEST_F(MainWindowTest, AccessorsAnswerTheirControlsAndMenuItems) {
  fw::Ref<UncheckedMainWindow> w = fw::ImplicitInstance<UncheckedMainWindow>();
  using Getter = std::function<fw::Ref<fw::Object>(MainWindow&)>;
// The macro pairs an accessor's name as a string with a lambda that calls that accessor.
#define GETTER(name) {#name, [](MainWindow& m) -> fw::Ref<fw::Object> { return m.name(); }}
  const std::vector<std::pair<std::string, Getter>> controls = {
      GETTER(Canvas3),      GETTER(StaticText1),  GETTER(Canvas1),      GETTER(PushButton1),  GETTER(oCPU),
      GETTER(oRAM),         GETTER(oHD),          GETTER(oVRAM),        GETTER(oCL),          GETTER(o64),
      GETTER(Canvas2),      GETTER(StaticText2),  GETTER(StaticText22), GETTER(StaticText24), GETTER(StaticText25),
      GETTER(StaticText26), GETTER(StaticText27), GETTER(StaticText28), GETTER(StaticText29), GETTER(StaticText30),
      GETTER(StaticText31), GETTER(StaticText32), GETTER(StaticText33), GETTER(StaticText34), GETTER(StaticText35),
      GETTER(iCPU),         GETTER(iRAM),         GETTER(iHD),          GETTER(iVRAM),        GETTER(iOpenCL),
      GETTER(i64bit),       GETTER(StaticText36), GETTER(hCPU),         GETTER(hRAM),         GETTER(hHD),
      GETTER(hVRAM),        GETTER(hOpenCL),      GETTER(h64),          GETTER(oOS),          GETTER(StaticText37),
      GETTER(StaticText38), GETTER(iOS),          GETTER(hOS),          GETTER(oAppStore),    GETTER(StaticText39),
      GETTER(StaticText40), GETTER(iAppStore),    GETTER(hAppStore),    GETTER(StaticText11), GETTER(oModell),
      GETTER(StaticText291), GETTER(iModell),     GETTER(hModell),      GETTER(PushButton2),  GETTER(PushButton3),
  };
  const std::vector<std::pair<std::string, Getter>> menuItems = {
      GETTER(BearbeitenMenu), GETTER(EditSelectAll), GETTER(UntitledSeparator1), GETTER(EditClear),
      GETTER(EditPaste),      GETTER(EditCopy),      GETTER(EditCut),            GETTER(UntitledSeparator0),
      GETTER(EditUndo),       GETTER(FileMenu),      GETTER(FileQuit),           GETTER(FileClose),
      GETTER(AboutUpdate),    GETTER(AppleAbout),
  };
#undef GETTER
  // Asserting the counts first stops the loop from indexing past the end of the list.
  ASSERT_EQ(static_cast<int>(controls.size()), w->ControlCount());
  for (int i = 0; i < w->ControlCount(); ++i) {
    const auto& [name, getter] = controls[static_cast<size_t>(i)];
    SCOPED_TRACE(name);
    EXPECT_EQ(getter(*w).Get(), w->ControlAt(i).Get());
    EXPECT_EQ(w->ControlAt(i)->Name(), name);
  }
  for (const auto& [name, getter] : menuItems) {
    SCOPED_TRACE(name);
    // fw::Cast yields nil when the object is not a menu item, and the assertion catches that.
    fw::Ref<fw::MenuItem> item = fw::Cast<fw::MenuItem>(getter(*w));
    ASSERT_TRUE(item);
    EXPECT_EQ(item->Name.Get(), name);
  }
}

// The headings let the grey bar show around their white text: inside each heading, every pixel on
// the bar is the bar's own or lighter text.
TEST_F(MainWindowTest, HeadingsAreWhiteTextOnTheGreyBar) {
  fw::Ref<UncheckedMainWindow> w = fw::ImplicitInstance<UncheckedMainWindow>();
  // Processing events first lets the window paint before it is grabbed.
  fw::testing::ProcessEvents(20);
  fw::Ref<fw::Picture> shot = fw::testing::Grab(*w);
  fw::Ref<fw::Canvas> bar = w->Canvas2();
  // The bar grabbed alone gives each pixel's colour without the headings. It is compared at the
  // bar's offset inside the window.
  fw::Ref<fw::Picture> barAlone = fw::testing::Grab(*bar);
  for (const auto& heading : {w->StaticText2(), w->StaticText28(), w->StaticText35(), w->StaticText36()}) {
    SCOPED_TRACE(heading->Text.Get());
    int barPixels = 0, whiteText = 0, other = 0;
    // Only rows where heading and bar overlap are counted. StaticText2 at top 117, height 20, and
    // the bar at 118, height 19, give rows 118 to 136.
    int top = std::max<int>(heading->Top, bar->Top);
    int bottom = std::min<int>(heading->Top + heading->Height, bar->Top + bar->Height);
    for (int y = top; y < bottom; ++y) {
      for (int x = heading->Left; x < heading->Left + heading->Width; ++x) {
        fw::Color shown = shot->PixelAt(x, y), own = barAlone->PixelAt(x - bar->Left, y - bar->Top);
        if (shown == own) ++barPixels;
        else if (shown.Red > 220 && shown.Green > 220 && shown.Blue > 220) ++whiteText;
        else if (shown.Red <= own.Red) ++other;  // only lighter edges of the letters may differ
      }
    }
    // More than half of the overlap must still show the bar, more than 20 pixels must be white
    // text, and no pixel may be darker.
    int area = (bottom - top) * heading->Width;
    EXPECT_GT(barPixels, area / 2);
    EXPECT_GT(whiteText, 20);
    EXPECT_EQ(other, 0);
  }
}

// The columns of pixels that a label's text inks when its box is wide enough for any text: the
// first and the last, or -1 when none. Ink is whatever differs from the label drawn empty.
std::pair<int, int> InkColumns(fw::Label& label, const std::string& text) {
  // Widens the box fourfold so a long text is not clipped, then grabs the label empty and again
  // with the text. Afterwards it restores both width and text; a 150-wide label, for example, is
  // grabbed at 600.
  const int width = label.Width;
  const std::string shown = label.Text;
  label.Width = 4 * width;
  label.Text = "";
  fw::Ref<fw::Picture> empty = fw::testing::Grab(label);
  label.Text = text;
  fw::Ref<fw::Picture> drawn = fw::testing::Grab(label);
  label.Width = width;
  label.Text = shown;
  int first = -1, last = -1;
  // Pixels are scanned column by column, and each column stops at its first differing pixel. first
  // keeps the leftmost inked column and last ends at the rightmost one.
  for (int x = 0; x < drawn->Width(); ++x)
    for (int y = 0; y < drawn->Height(); ++y)
      if (drawn->PixelAt(x, y) != empty->PixelAt(x, y)) {
        if (first < 0) first = x;
        last = x;
        break;
      }
  return {first, last};
}

// Every label of the window holds its longest text whole, drawn in the fonts the program uses: the
// fixed texts, and the longest each check can write (model identifiers up to 2013 among them).
TEST_F(MainWindowTest, EveryLabelHoldsItsLongestTextsWhole) {
  fw::Ref<UncheckedMainWindow> w = fw::ImplicitInstance<UncheckedMainWindow>();
  fw::testing::ProcessEvents();
  // Labels the checks write into are tried with the longest texts listed here. Every other label
  // is tried with the text it was built with.
  const std::map<std::string, std::vector<std::string>> written = {
      {"iModell", {"MacBookPro10,1", "MacBookPro11,3", "MacBookAir6,2", "Macmini6,2", "iMac14,4", "MacPro6,1", "Xserve3,1"}},
      {"iCPU", {"Intel 3.5 GHz", "Intel 2,9 GHz"}},
      {"iRAM", {"128.0 GB", "64,0 GB", "1200 MB"}},
      {"iHD", {"4000/3999 GB", "1000/1000 GB"}},
      {"iVRAM", {"6144 MB", "1024 MB"}},
      {"iOpenCL", {"Nein"}},
      {"i64bit", {"Nein"}},
      {"iOS", {"10.10.5", "10.8.5"}},
      {"iAppStore", {"Installiert", "Fehlt"}},
  };
  int labels = 0;
  for (int i = 0; i < w->ControlCount(); ++i) {
    auto label = fw::TryCast<fw::Label>(w->ControlAt(i));
    if (!label) continue;
    ++labels;
    auto found = written.find(label->Name());
    const std::vector<std::string> texts = found != written.end() ? found->second : std::vector<std::string>{label->Text};
    for (const std::string& text : texts) {
      SCOPED_TRACE(label->Name() + " \"" + text + "\"");
      auto [first, last] = InkColumns(*label, text);
      ASSERT_GE(first, 0) << "the text is drawn";
      // The last inked column must fall inside the label's real width, so the text fits without
      // the widening.
      EXPECT_LT(last, label->Width.Get()) << "the text ends inside its label";
    }
  }
  // 31 is the number of Label rows in the control table, so a label that disappears or loses its
  // class fails here.
  EXPECT_EQ(labels, 31);
}

// Removing only Anzeigebalken_rot.png must leave all nine bars without a backdrop. A help button
// and the grey bar still get their pictures.
TEST_F(MainWindowTest, MissingPictureLeavesItsCanvasesEmpty) {
  FakeBundle bundle;
  bundle.PutAll();
  bundle.Remove("Anzeigebalken_rot.png");
  fw::Ref<UncheckedMainWindow> w = fw::ImplicitInstance<UncheckedMainWindow>();
  for (const auto& bar : {w->oModell(), w->oCPU(), w->oRAM(), w->oHD(), w->oVRAM(), w->oCL(), w->o64(), w->oOS(), w->oAppStore()})
    EXPECT_FALSE(bar->Backdrop.Get()) << bar->Name();
  EXPECT_TRUE(w->hCPU()->Backdrop.Get());
  EXPECT_TRUE(w->Canvas2()->Backdrop.Get());
}

}  // namespace
