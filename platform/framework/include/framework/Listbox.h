// The list: rows of cells in columns under a heading row, with a picture per row and tags that
// hold framework objects. Rows and columns are numbered from 0.
//
//   List->AddRow("");
//   List->Cell(List->LastIndex(), 1) = "Name";
//   List->RowPicture(List->LastIndex()) = icon;
//   Ref<FolderItem> f = Cast<FolderItem>(List->RowTag(List->ListIndex()));
//
// A row or column outside the list raises OutOfBoundsException.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "framework/Controls.h"

namespace fw {

// One value inside a control, read and written through the control: `List->Cell(0, 1) = "x"`.
template <class T>
class Slot {
 public:
  Slot(std::function<T()> get, std::function<void(const T&)> set) : get_(std::move(get)), set_(std::move(set)) {}
  Slot(const Slot&) = delete;
  Slot& operator=(const T& v) {
    set_(v);
    return *this;
  }
  Slot& operator=(const Slot& o) { return *this = o.Get(); }
  operator T() const { return get_(); }  // NOLINT: reads like a plain value
  T Get() const { return get_(); }

 private:
  std::function<T()> get_;
  std::function<void(const T&)> set_;
};

// The run-time class test for an object held in a slot: `Cast<FolderItem>(List->RowTag(0))`.
template <class T, class U>
Ref<T> Cast(const Slot<Ref<U>>& slot) {
  return Cast<T>(slot.Get());
}

class Listbox : public Control, public TextStyle {
 public:
  Listbox();
  ~Listbox() override;

  Property<int> ColumnCount{1};
  // Widths of the columns from the left, separated by commas: pixels ("20") or percentages of the
  // list's width ("30%"). Columns without a width share what is left equally.
  Property<std::string> ColumnWidths;
  // The first line, split at tab characters, gives the headings.
  Property<std::string> InitialValue;
  Property<bool> HasHeading;
  Property<int> HeadingIndex{-1};  // the sort column; -1: the list is not sorted
  Property<int> SelectionType;     // 0: one row at a time; 1: several rows
  Property<bool> RequiresSelection;
  Property<bool> ColumnsResizable;
  Property<bool> ScrollBarVertical{true}, ScrollbarHorizontal;
  Property<bool> AutoHideScrollbars{true};
  Property<int> GridLinesHorizontal, GridLinesVertical;
  Property<int> DefaultRowHeight{-1};  // -1: the framework's height
  Property<bool> Border{true};
  Property<bool> UseFocusRing{true};
  Property<bool> EnableDrag, EnableDragReorder, Hierarchical;
  // The first selected row, -1 when none. Setting it selects that row alone (-1: none).
  Property<int> ListIndex{-1};

  // Adds a row at the end with the text in column 0.
  void AddRow(const std::string& text = {});
  int ListCount() const noexcept { return static_cast<int>(rows_.size()); }
  // The row added last; -1 before the first.
  int LastIndex() const noexcept { return lastIndex_; }

  Slot<std::string> Cell(int row, int column);
  Slot<Ref<Object>> CellTag(int row, int column);
  Slot<Ref<Object>> RowTag(int row);
  // Shown at the left of column 0.
  Slot<Ref<Picture>> RowPicture(int row);
  Slot<bool> Selected(int row);

  // Raised on every change of the selection, by the user or by the program.
  Event<void(Listbox&)> Change;
  Event<void(Listbox&)> Open;
  void Event_Open() override { Open.Raise(*this); }
  virtual void Event_Change() { Change.Raise(*this); }

 private:
  friend class ListView;
  struct NativeList;
  struct Row {
    std::vector<std::string> cells;
    std::vector<Ref<Object>> tags;
    Ref<Object> tag;
    Ref<Picture> picture;
  };
  Row& RowAt(int row);
  void CheckColumn(int column) const;
  void SelectionChanged();

  std::vector<Row> rows_;
  int lastIndex_ = -1;
  NativeList* native_;
};

}  // namespace fw
