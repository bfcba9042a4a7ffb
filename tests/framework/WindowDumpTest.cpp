// The document of open windows that FW_WINDOW_DUMP writes: front window first, each control with
// the fields its class has and no others.
#include <gtest/gtest.h>

#include <algorithm>

#include "framework/Framework.h"
#include "framework/Testing.h"
#include "support/WindowDump.h"

using namespace fw;
namespace ft = fw::testing;

namespace {

// One control of each kind the dump tells apart, each set away from its defaults so that every
// field is checked: a label with a carriage return, a disabled button, a progress bar, a hidden
// canvas, a styled text area and a two-column listbox with a selection.
class Panel : public Window {
 protected:
  void Layout() override {
    // The title holds a non-ASCII letter and quotes, so it checks that the dump's escaping
    // survives parsing.
    Title = "Übersicht \"A\"";
    Width = 320;
    Height = 200;
  }
  void CreateControls() override {
    Ref<Label> label = New<Label>();
    AddControl("Value", label);
    label->Left = 10;
    label->Top = 12;
    label->Width = 100;
    label->Height = 20;
    label->Text = "2,3 GHz\rzweite Zeile";
    Ref<PushButton> button = New<PushButton>();
    AddControl("Go", button);
    button->Caption = "Extensions suchen";
    button->Enabled = false;
    Ref<ProgressBar> bar = New<ProgressBar>();
    AddControl("Bar", bar);
    bar->Maximum = 40;
    bar->Value = 7;
    Ref<Canvas> canvas = New<Canvas>();
    AddControl("Icon", canvas);
    canvas->Visible = false;
    Ref<TextArea> area = New<TextArea>();
    AddControl("Imprint", area);
    // Styled text; the dump must hold only its plain text.
    area->StyledText()->RTFData = "{\\rtf1\\ansi {\\b Korvid}\\par Impressum}";
    Ref<Listbox> list = New<Listbox>();
    AddControl("List", list);
    list->ColumnCount = 2;
    list->AddRow("");
    list->Cell(0, 1) = "Bildwerk";
    list->AddRow("");
    list->Cell(1, 1) = "Pfad mit \"Zeichen\"";
    // 0-based, so the second row is selected.
    list->ListIndex = 1;
  }
};

class Hidden : public Window {
 protected:
  void Layout() override {
    Title = "Hidden";
    // A window hidden from the start; it is still listed in the dump, but neither visible nor in
    // front.
    Visible = false;
  }
};

class WindowDumpTest : public ::testing::Test {
 protected:
  void SetUp() override { ft::ResetFramework(); }
  void TearDown() override { ft::ResetFramework(); }
};

}  // namespace

TEST_F(WindowDumpTest, FrontWindowFirstAndEachControlWithTheFieldsOfItsClass) {
  Ref<Panel> panel = ImplicitInstance<Panel>();
  ImplicitInstance<Hidden>();  // built after the panel, never shown: not in front
  // The document is parsed back so that fields are compared as values; a document that fails to
  // parse stops the test here.
  auto windows = ParseWindowDump(ft::WindowDump());
  ASSERT_TRUE(windows);
  ASSERT_EQ(windows->size(), 2u);
  const DumpedWindow& front = (*windows)[0];
  EXPECT_EQ(front.cls, "Panel");
  EXPECT_EQ(front.title, "Übersicht \"A\"");
  EXPECT_TRUE(front.visible && front.front);
  EXPECT_EQ(front.width, 320);
  EXPECT_EQ(front.height, 200);
  EXPECT_EQ((*windows)[1].cls, "Hidden");
  EXPECT_FALSE((*windows)[1].visible || (*windows)[1].front);
  EXPECT_TRUE((*windows)[1].controls.empty());

  // Keys that every control has. `with` adds a class's own keys and sorts the list, so each
  // control's key list is expected in sorted order.
  const std::vector<std::string> common = {"class", "enabled", "height", "left", "name", "top", "visible", "width"};
  auto with = [&](std::vector<std::string> extra) {
    extra.insert(extra.end(), common.begin(), common.end());
    std::sort(extra.begin(), extra.end());
    return extra;
  };
  // Controls are listed in the order AddControl added them.
  ASSERT_EQ(front.controls.size(), 6u);
  const DumpedControl& value = front.controls[0];
  EXPECT_EQ(value.name, "Value");
  EXPECT_EQ(value.cls, "Label");
  EXPECT_EQ(value.text, "2,3 GHz\rzweite Zeile");
  EXPECT_EQ((std::vector<int>{value.left, value.top, value.width, value.height}), (std::vector<int>{10, 12, 100, 20}));
  EXPECT_EQ(value.keys, with({"text"}));
  const DumpedControl& go = front.controls[1];
  EXPECT_EQ(go.cls, "PushButton");
  EXPECT_EQ(go.text, "Extensions suchen");
  EXPECT_FALSE(go.enabled);
  EXPECT_EQ(go.keys, with({"text"}));
  const DumpedControl& bar = front.controls[2];
  EXPECT_EQ(bar.value, 7);
  EXPECT_EQ(bar.maximum, 40);
  EXPECT_EQ(bar.keys, with({"maximum", "value"}));
  const DumpedControl& icon = front.controls[3];
  EXPECT_EQ(icon.cls, "Canvas");
  EXPECT_FALSE(icon.visible);
  // A canvas has no keys beyond the common ones.
  EXPECT_EQ(icon.keys, with({}));
  const DumpedControl& imprint = front.controls[4];
  EXPECT_EQ(imprint.cls, "TextArea");
  EXPECT_EQ(imprint.text, "Korvid\nImpressum") << "the plain text, without its styles";
  EXPECT_EQ(imprint.keys, with({"text"}));
  const DumpedControl& list = front.controls[5];
  EXPECT_EQ(list.cls, "Listbox");
  EXPECT_EQ(list.listIndex, 1);
  // AddRow("") leaves column 0 empty, and column 1 holds the text set per cell.
  EXPECT_EQ(list.rows, (std::vector<std::vector<std::string>>{{"", "Bildwerk"}, {"", "Pfad mit \"Zeichen\""}}));
  EXPECT_EQ(list.keys, with({"listIndex", "rows"}));
}

TEST_F(WindowDumpTest, AClosedWindowIsNotInTheDocument) {
  // The dump is taken right after Close, without running events, so the window must leave the list
  // at once.
  ImplicitInstance<Panel>()->Close();
  auto windows = ParseWindowDump(ft::WindowDump());
  ASSERT_TRUE(windows);
  EXPECT_TRUE(windows->empty());
}
