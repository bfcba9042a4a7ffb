/*
 * Keeps a list's rows twice, as Row records in rows_ holding text, tags and pictures and as items
 * of a Qt tree view drawn without branches. Row indexes match between the two because AddRow
 * appends to both. The constructor wires property writes through OnWrite to reconfigure the view.
 * Selection changes come back from the view through SelectionChanged, which mirrors the first
 * selected row into ListIndex and raises Change. Column pixel widths are recomputed from the
 * ColumnWidths text on every viewport resize and whenever the column count changes.
 */
#include "framework/Listbox.h"
#include "framework/Messages.h"

#include <QEvent>
#include <QHeaderView>
#include <QScrollBar>
#include <QTreeWidget>
#include <cmath>

#include "Internal.h"
#include "Native.h"
#include "framework/Runtime.h"

namespace fw {

namespace detail {

// Turns a comma-separated width list into one pixel width per column. Each entry is a pixel count
// or, with a trailing %, a share of available. A blank, unparsable, negative or over-1e6 entry, or
// one past the end of the list, marks its column as sharing the rest. Example: "100, 25%" with 3
// columns and 400 available gives 100 and 100, and the third column takes the remaining 200.
std::vector<int> ColumnPixelWidths(const std::string& declared, int columns, int available) {
  std::vector<int> widths(static_cast<size_t>(std::max(columns, 0)), -1);
  size_t start = 0;
  // After the last entry, start lies past declared.size(), which ends the parse; any columns
  // beyond the list keep -1 and share.
  for (int c = 0; c < columns && start <= declared.size(); ++c) {
    size_t end = declared.find(',', start);
    std::string part = declared.substr(start, end == std::string::npos ? std::string::npos : end - start);
    start = end == std::string::npos ? declared.size() + 1 : end + 1;
    // Trimming an entry of only blanks leaves it empty, which counts as sharing.
    part.erase(0, part.find_first_not_of(" \t"));
    part.erase(part.find_last_not_of(" \t") + 1);
    bool percent = !part.empty() && part.back() == '%';
    if (percent) part.pop_back();
    char* rest = nullptr;
    double value = part.empty() ? -1 : std::strtod(part.c_str(), &rest);
    // !(value >= 0) also turns away NaN.
    if (part.empty() || *rest != '\0' || !(value >= 0) || value > 1e6) continue;  // shares the rest
    widths[static_cast<size_t>(c)] = static_cast<int>(std::lround(percent ? available * value / 100.0 : value));
  }
  int used = 0, sharing = 0;
  for (int w : widths) {
    if (w < 0) ++sharing;
    else used += w;
  }
  // Fixed widths that add up to more than the available space leave nothing, so sharing columns
  // get 0 rather than a negative width.
  int left = std::max(0, available - used);
  // Example: 201 pixels left over two sharing columns gives 100 and then 101.
  for (int& w : widths) {
    if (w >= 0) continue;
    w = left / sharing;  // the last sharing column takes what rounding left over
    left -= w;
    --sharing;
  }
  return widths;
}

}  // namespace detail

// The native list: a tree view without branches, with the columns sized from the list's widths
// whenever its visible width changes.
class ListView : public QTreeWidget {
 public:
  // Made under the hidden nursery widget until a window takes it.
  ListView() : QTreeWidget(detail::Nursery()) {
    setRootIsDecorated(false);
    setIndentation(0);
    setUniformRowHeights(true);
    setIconSize(QSize(16, 16));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setAllColumnsShowFocus(true);
    // With no stretching and a zero minimum section size, the widths ApplyColumnWidths computes, 0
    // included, are used exactly as given.
    header()->setStretchLastSection(false);
    header()->setSectionsMovable(false);
    header()->setHighlightSections(false);
    header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header()->setMinimumSectionSize(0);
  }
  // Set once the list is made: the view is made before it.
  void AnswerFor(Listbox& owner) { owner_ = &owner; }
  // The list the view answers for: none once it is gone or closed with its window.
  Ref<Listbox> Owner() const {
    Ref<Listbox> owner = owner_.Lock();
    return owner && !owner->IsClosed() ? owner : nullptr;
  }

  // Does nothing for a list that is gone or closed. Widths are based on the viewport's width,
  // which leaves out the frame and a shown vertical scroll bar.
  void ApplyColumnWidths() {
    Ref<Listbox> owner = Owner();
    if (!owner) return;
    std::vector<int> widths = detail::ColumnPixelWidths(owner->ColumnWidths, columnCount(), viewport()->width());
    for (size_t c = 0; c < widths.size(); ++c) header()->resizeSection(static_cast<int>(c), widths[c]);
  }

 protected:
  bool viewportEvent(QEvent* e) override {
    if (e->type() == QEvent::Resize) ApplyColumnWidths();
    return QTreeWidget::viewportEvent(e);
  }

 private:
  WeakRef<Listbox> owner_;
};

// Qt-side helpers for Listbox; it holds the view without deleting it.
struct Listbox::NativeList {
  ListView* view;
  QTreeWidgetItem* Item(int row) const { return view->topLevelItem(row); }
  // Lowest selected row index, or -1 when nothing is selected; selectedRows need not come in row
  // order.
  int FirstSelected() const {
    int first = -1;
    for (const QModelIndex& index : view->selectionModel()->selectedRows())
      if (first < 0 || index.row() < first) first = index.row();
    return first;
  }
};

namespace {

// Headings are the first line of the initial value split on tabs, padded with blanks or cut to the
// column count. Example: "Name\tSize" on three columns gives Name, Size and an empty heading.
void ApplyHeadings(ListView* view, const std::string& initialValue) {
  std::string first = initialValue.substr(0, initialValue.find_first_of("\r\n"));
  QStringList headings = QString::fromStdString(first).split(u'\t');
  while (headings.size() < view->columnCount()) headings << QString();
  view->setHeaderLabels(headings.mid(0, view->columnCount()));
}

// A bar that is not wanted is always off. A wanted one shows only as needed when
// AutoHideScrollbars is set, and always otherwise.
void ApplyScrollBars(Listbox& list, ListView* view) {
  auto policy = [&](bool wanted) {
    if (!wanted) return Qt::ScrollBarAlwaysOff;
    return list.AutoHideScrollbars ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOn;
  };
  view->setVerticalScrollBarPolicy(policy(list.ScrollBarVertical));
  view->setHorizontalScrollBarPolicy(policy(list.ScrollbarHorizontal));
}

}  // namespace

// The view is made before the Control base and learns its owner only afterwards, so until
// AnswerFor it answers for no list.
Listbox::Listbox() : Control(std::make_unique<detail::ControlNative>(new ListView)) {
  auto* view = static_cast<ListView*>(Control::Native().widget.data());
  view->AnswerFor(*this);
  native_ = new NativeList{view};
  detail::WatchTextStyle(*this, *this);

  view->setColumnCount(ColumnCount);
  view->header()->setVisible(HasHeading);
  view->header()->setSectionResizeMode(QHeaderView::Fixed);
  ApplyScrollBars(*this, view);

  // A count below one becomes one. Every row's cells and tags are resized to match, so shrinking
  // drops the trailing entries. Headings and widths are then redone for the new count.
  OnWrite(ColumnCount, [this, view](const int& n) {
    view->setColumnCount(std::max(1, n));
    for (Row& r : rows_) {
      r.cells.resize(static_cast<size_t>(view->columnCount()));
      r.tags.resize(static_cast<size_t>(view->columnCount()));
    }
    ApplyHeadings(view, InitialValue);
    view->ApplyColumnWidths();
  });
  OnWrite(InitialValue, [view](const std::string& v) { ApplyHeadings(view, v); });
  OnWrite(ColumnWidths, [view](const std::string&) { view->ApplyColumnWidths(); });
  OnWrite(HasHeading, [view](const bool& on) { view->header()->setVisible(on); });
  OnWrite(ColumnsResizable, [view](const bool& on) {
    view->header()->setSectionResizeMode(on ? QHeaderView::Interactive : QHeaderView::Fixed);
  });
  OnWrite(SelectionType, [view](const int& type) {
    view->setSelectionMode(type == 1 ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
  });
  // The view starts in single selection until SelectionType is written.
  view->setSelectionMode(QAbstractItemView::SingleSelection);
  OnWrite(ScrollBarVertical, [this, view](const bool&) { ApplyScrollBars(*this, view); });
  OnWrite(ScrollbarHorizontal, [this, view](const bool&) { ApplyScrollBars(*this, view); });
  OnWrite(AutoHideScrollbars, [this, view](const bool&) { ApplyScrollBars(*this, view); });
  OnWrite(Border, [view](const bool& on) { view->setFrameShape(on ? QFrame::StyledPanel : QFrame::NoFrame); });
  OnWrite(DefaultRowHeight, [view](const int& h) {
    // Rows are as tall as the given height; -1 leaves it to the font and the 16-pixel pictures.
    view->setStyleSheet(h > 0 ? QStringLiteral("QTreeView::item { height: %1px; }").arg(h) : QString());
  });
  // A row past the end puts ListIndex back to the view's first selected row and throws. A negative
  // row clears the selection. Any other row becomes current and the only selected row.
  OnWrite(ListIndex, [this, view](const int& row) {
    if (row >= ListCount()) {
      const std::string missing = std::to_string(row);  // `row` is the property's value, put back now
      ListIndex.Reflect(native_->FirstSelected());
      throw OutOfBoundsException(FillIn(CurrentMessages().noSuchRow, missing));
    }
    if (row < 0) view->clearSelection();
    else view->setCurrentItem(native_->Item(row), 0, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  });
  // Selection changes reach the list only while it is alive and not closed.
  QObject::connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, view, [view] {
    if (Ref<Listbox> owner = view->Owner()) owner->SelectionChanged();
  });
}

// Deletes the helper struct only; the view it points to is not deleted here.
Listbox::~Listbox() { delete native_; }

// Runs on every selection change of the view, including those made through ListIndex or Selected,
// so Change is raised for changes made by code too.
void Listbox::SelectionChanged() {
  ListIndex.Reflect(native_->FirstSelected());
  detail::RaiseEvent(*this, "Change", [this] { Event_Change(); });
}

// Appends to rows_ and to the view together to keep their indexes aligned. Cells and tags get one
// slot per current column, with the text in column 0, and lastIndex_ becomes the new row's index.
void Listbox::AddRow(const std::string& text) {
  const size_t columns = static_cast<size_t>(native_->view->columnCount());
  Row row;
  row.cells.resize(columns);
  row.tags.resize(columns);
  row.cells[0] = text;
  rows_.push_back(std::move(row));
  auto* item = new QTreeWidgetItem(native_->view);
  item->setText(0, QString::fromStdString(text));
  lastIndex_ = ListCount() - 1;
}

// Every row accessor goes through this bounds check, and the message names the row that was asked
// for.
Listbox::Row& Listbox::RowAt(int row) {
  if (row < 0 || row >= ListCount())
    throw OutOfBoundsException(FillIn(CurrentMessages().noSuchRow, std::to_string(row)));
  return rows_[static_cast<size_t>(row)];
}

void Listbox::CheckColumn(int column) const {
  if (column < 0 || column >= native_->view->columnCount())
    throw OutOfBoundsException(FillIn(CurrentMessages().noSuchColumn, std::to_string(column)));
}

// The row and the column are checked when the slot is made. The row is checked again on each read
// and write, because rows may have changed in the meantime. Writes update both the stored text and
// the view's item.
Slot<std::string> Listbox::Cell(int row, int column) {
  RowAt(row);
  CheckColumn(column);
  return Slot<std::string>([this, row, column] { return RowAt(row).cells[static_cast<size_t>(column)]; },
                           [this, row, column](const std::string& text) {
                             RowAt(row).cells[static_cast<size_t>(column)] = text;
                             native_->Item(row)->setText(column, QString::fromStdString(text));
                           });
}

// Tags live only in rows_ and never reach the view.
Slot<Ref<Object>> Listbox::CellTag(int row, int column) {
  RowAt(row);
  CheckColumn(column);
  return Slot<Ref<Object>>([this, row, column] { return RowAt(row).tags[static_cast<size_t>(column)]; },
                           [this, row, column](const Ref<Object>& tag) {
                             RowAt(row).tags[static_cast<size_t>(column)] = tag;
                           });
}

Slot<Ref<Object>> Listbox::RowTag(int row) {
  RowAt(row);
  return Slot<Ref<Object>>([this, row] { return RowAt(row).tag; },
                           [this, row](const Ref<Object>& tag) { RowAt(row).tag = tag; });
}

// The picture is kept in the row and shown as the icon of column 0; a nil picture removes the
// icon.
Slot<Ref<Picture>> Listbox::RowPicture(int row) {
  RowAt(row);
  return Slot<Ref<Picture>>([this, row] { return RowAt(row).picture; },
                            [this, row](const Ref<Picture>& picture) {
                              RowAt(row).picture = picture;
                              native_->Item(row)->setIcon(
                                  0, picture ? QIcon(QPixmap::fromImage(detail::ToImage(picture))) : QIcon());
                            });
}

// Reads and writes the view's own selection rather than rows_; a write fires the view's selection
// signal, and through it SelectionChanged.
Slot<bool> Listbox::Selected(int row) {
  RowAt(row);
  return Slot<bool>([this, row] {
                      RowAt(row);
                      return native_->Item(row)->isSelected();
                    },
                    [this, row](const bool& on) {
                      RowAt(row);
                      native_->Item(row)->setSelected(on);
                    });
}

}  // namespace fw
