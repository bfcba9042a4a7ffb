/*
 * Tests the framework's Listbox inside a resizable window. It covers headings taken from
 * InitialValue, how ColumnWidths splits the available width, how the list follows its window
 * within the window's limits, per-row texts, tags and pictures, and selection through ListIndex
 * and the Change event. The fixture resets the framework before and after each test, so every test
 * gets a fresh ListWindow. The ft helpers read what is shown and simulate clicks and resizes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

#include "framework/Framework.h"
#include "framework/Testing.h"

using namespace fw;
namespace ft = fw::testing;

namespace {

// A resizable window with one list locked to all four edges, as the scan windows have it.
class ListWindow : public Window {
 public:
  Ref<Listbox> List() const { return ControlAs<Listbox>("List"); }
  // Counts Change events; the selection test compares it before and after each step.
  int changes = 0;

 protected:
  // The starting size of 640x575 lies between the limits of 640x400 and 1000x800, and the resize
  // test expects dragging to be clamped to those limits.
  void Layout() override {
    Width = 640;
    Height = 575;
    MinWidth = 640;
    MinHeight = 400;
    MaxWidth = 1000;
    MaxHeight = 800;
    Resizeable = true;
  }
  void CreateControls() override {
    Ref<Listbox> list = New<Listbox>();
    AddControl("List", list);
    list->Left = 20;
    list->Top = 119;
    list->Width = 600;
    list->Height = 355;
    // With all four edges locked, the list keeps its margins, so its width and height change by
    // exactly as much as the window's.
    list->LockLeft = true;
    list->LockTop = true;
    list->LockRight = true;
    list->LockBottom = true;
    list->ColumnCount = 3;
    // The headings are tab-separated: the first is a single space, and the other two name columns
    // 1 and 2.
    list->InitialValue = " \tName\tim Ordner";
    list->HasHeading = true;
    // The first column gets 20 pixels and the second 30 percent of the available width; the third
    // column, having no entry, shares the rest.
    list->ColumnWidths = "20,30%";
    list->SelectionType = 1;
    list->Change.Bind([this](Listbox&) { ++changes; });
  }
};

class ListboxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The reset runs before the window is created so nothing from an earlier test carries over.
    // ProcessEvents then lets the window lay out before a test reads sizes.
    ft::ResetFramework();
    w = ImplicitInstance<ListWindow>();
    ft::ProcessEvents();
  }
  void TearDown() override { ft::ResetFramework(); }
  Ref<ListWindow> w;
};

int Sum(const std::vector<int>& v) { return std::accumulate(v.begin(), v.end(), 0); }

}  // namespace

TEST_F(ListboxTest, HeadingsComeFromTheInitialValue) {
  EXPECT_EQ(ft::ShownHeadings(*w->List()), (std::vector<std::string>{" ", "Name", "im Ordner"}));
  w->List()->ColumnCount = 5;
  // Only the first line of InitialValue supplies headings; the part after the line feed is not
  // shown as one.
  w->List()->InitialValue = " \tName\tPlattformen\tPfad\tID\nnot a heading";
  EXPECT_EQ(ft::ShownHeadings(*w->List()), (std::vector<std::string>{" ", "Name", "Plattformen", "Pfad", "ID"}));
  w->List()->HasHeading = false;
  EXPECT_TRUE(ft::ShownHeadings(*w->List()).empty());
}

TEST_F(ListboxTest, ColumnWidthsInPixelsAndPercentagesShareTheRest) {
  Ref<Listbox> list = w->List();
  struct Case {
    int columns;
    const char* widths;
    // The expected widths for an available width a; -1 marks a column that shares the rest.
    std::vector<double> fixed;  // pixels, or fractions of a when below 1
  } cases[] = {
      {3, "20,30%", {20, 0.3, -1}},
      {5, "20,30%,20%", {20, 0.3, 0.2, -1, -1}},
      {2, "", {-1, -1}},
      {3, "50, 25% ,*", {50, 0.25, -1}},
      {2, "100,200,300", {100, 200}},
      {3, "x,10", {-1, 10, -1}},
  };
  for (const Case& c : cases) {
    list->ColumnCount = c.columns;
    list->ColumnWidths = c.widths;
    std::vector<int> shown = ft::ShownColumnWidths(*list);
    ASSERT_EQ(shown.size(), static_cast<size_t>(c.columns)) << c.widths;
    // The available width is taken as the sum of the shown widths, so percentages are checked
    // against what was actually laid out.
    int available = Sum(shown);
    int fixedSum = 0, sharing = 0;
    for (size_t i = 0; i < c.fixed.size(); ++i) {
      double f = c.fixed[i];
      if (f < 0) {
        ++sharing;
        continue;
      }
      // Values below 1 are fractions of the available width: with 580 available, 0.3 gives
      // lround(174.0) = 174. Values of 1 or more are pixels.
      int expected = f < 1 ? static_cast<int>(std::lround(f * available)) : static_cast<int>(f);
      EXPECT_EQ(shown[i], expected) << c.widths << " column " << i;
      fixedSum += expected;
    }
    // Cases where every column is fixed, such as "100,200,300" with its surplus third entry
    // ignored, have no rest to check.
    if (sharing == 0) continue;
    // The sharing columns must have received real space rather than collapsing to nothing.
    EXPECT_GT(available, 500) << c.widths;
    // The sharing columns split the rest within one pixel of each other.
    std::vector<int> shares;
    for (size_t i = 0; i < c.fixed.size(); ++i)
      if (c.fixed[i] < 0) shares.push_back(shown[i]);
    // The largest and smallest share may differ by at most one pixel, which is left over from an
    // uneven division.
    auto [lo, hi] = std::minmax_element(shares.begin(), shares.end());
    EXPECT_LE(*hi - *lo, 1) << c.widths;
  }
}

TEST_F(ListboxTest, TheListStretchesWithItsWindowWithinTheWindowsLimits) {
  Ref<Listbox> list = w->List();
  const int shownBefore = Sum(ft::ShownColumnWidths(*list));
  struct Case {
    int width, height;    // dragged to
    int shownW, shownH;   // the window's size afterwards
  } cases[] = {
      {900, 700, 900, 700},
      {500, 300, 640, 400},    // not below the minimum
      {1400, 1000, 1000, 800},  // nor above the maximum
      {640, 575, 640, 575},
  };
  for (const Case& c : cases) {
    ft::ResizeByUser(*w, c.width, c.height);
    // Events are pumped so the resize and the list's relayout take effect before sizes are read.
    ft::ProcessEvents(20);
    EXPECT_EQ(w->Width.Get(), c.shownW);
    EXPECT_EQ(w->Height.Get(), c.shownH);
    // For example, dragging to 900x700 gives a list of 600+260 = 860 by 355+125 = 480.
    EXPECT_EQ(list->Width.Get(), 600 + c.shownW - 640);
    EXPECT_EQ(list->Height.Get(), 355 + c.shownH - 575);
    std::vector<int> widths = ft::ShownColumnWidths(*list);
    EXPECT_EQ(Sum(widths), shownBefore + c.shownW - 640);
    EXPECT_EQ(widths[0], 20);
    // The pixel column stays at 20 while the percentage column is recomputed from the new total.
    EXPECT_EQ(widths[1], static_cast<int>(std::lround(0.3 * Sum(widths))));
  }
}

TEST_F(ListboxTest, RowsHoldTextsTagsAndPictures) {
  Ref<Listbox> list = w->List();
  // An empty list reports LastIndex as -1.
  EXPECT_EQ(list->LastIndex(), -1);
  Ref<FolderItem> mail = FolderItem::FromNativePath("/Applications/Mail.app");
  Ref<Picture> icon = New<Picture>(16, 16);
  for (const char* name : {"Mail", "Notes"}) {
    list->AddRow("");
    // AddRow("") leaves column 0 empty, and the name goes into column 1.
    list->Cell(list->LastIndex(), 1) = name;
    list->RowPicture(list->LastIndex()) = icon;
  }
  list->RowTag(0) = mail;
  list->CellTag(1, 0) = mail;
  EXPECT_EQ(list->ListCount(), 2);
  EXPECT_EQ(list->LastIndex(), 1);
  EXPECT_EQ(list->Cell(0, 0).Get(), "");
  EXPECT_EQ(list->Cell(1, 1).Get(), "Notes");
  EXPECT_EQ(Cast<FolderItem>(list->RowTag(0)), mail);
  EXPECT_EQ(Cast<FolderItem>(list->CellTag(1, 0)), mail);
  EXPECT_FALSE(list->RowTag(1).Get());
  EXPECT_EQ(list->RowPicture(0).Get(), icon);
  // Casting a tag to the wrong class raises rather than yielding nil.
  EXPECT_THROW(Cast<Picture>(list->RowTag(0)), IllegalCastException);
  // A row or column outside the list raises, as when nothing is selected (ListIndex -1).
  EXPECT_THROW(list->RowTag(list->ListIndex()), OutOfBoundsException);
  EXPECT_THROW(list->Cell(2, 0), OutOfBoundsException);
  EXPECT_THROW(list->Cell(0, 3), OutOfBoundsException);
  EXPECT_THROW(list->CellTag(0, -1), OutOfBoundsException);
  EXPECT_THROW(list->RowPicture(5), OutOfBoundsException);
}

TEST_F(ListboxTest, ListIndexIsTheFirstSelectedRowAndEverySelectionChangeIsReported) {
  Ref<Listbox> list = w->List();
  for (int i = 0; i < 4; ++i) list->AddRow("row " + std::to_string(i));
  EXPECT_EQ(list->ListIndex.Get(), -1);
  struct Step {
    int row;
    bool extend;
    int listIndex;
  } steps[] = {
      {2, false, 2},  // one row
      {0, true, 0},   // a second, above it: the first selected row counts
      {3, true, 0},
      {0, true, 2},   // taken out of the selection again
      {1, false, 1},  // a plain click selects that row alone
  };
  int changes = 0;
  for (const Step& s : steps) {
    // With extend set, a click adds the row to the selection or takes it out; without it, only
    // that row is selected.
    ft::ClickRow(*list, s.row, s.extend);
    EXPECT_EQ(list->ListIndex.Get(), s.listIndex) << "row " << s.row;
    EXPECT_GT(w->changes, changes) << "row " << s.row;
    changes = w->changes;
  }
  EXPECT_TRUE(list->Selected(1));
  EXPECT_FALSE(list->Selected(2));
  list->Selected(3) = true;
  // Selecting row 3 in code keeps the first selected row, 1, as ListIndex, yet Change still fires.
  EXPECT_EQ(list->ListIndex.Get(), 1);
  EXPECT_GT(w->changes, changes);
  // Setting ListIndex to -1 clears every selected row, including row 3.
  list->ListIndex = -1;
  EXPECT_EQ(list->ListIndex.Get(), -1);
  EXPECT_FALSE(list->Selected(3));
  list->ListIndex = 2;
  EXPECT_EQ(list->ListIndex.Get(), 2);
  // Row 4 lies past the last row (3), so the setter raises and leaves ListIndex unchanged.
  EXPECT_THROW(list->ListIndex = 4, OutOfBoundsException);
  EXPECT_EQ(list->ListIndex.Get(), 2);
}
