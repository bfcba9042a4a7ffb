/*
 * Turns a table of ControlRow values into live controls on a window. Each row function fills only
 * the fields its kind uses and leaves the rest at the ControlRow defaults. BuildControls walks the
 * rows in order: it makes the class that Make picks for the kind, adds it under the row name, sets
 * the in-code properties, then the declared ones, and finally runs the row's event bindings. A row
 * uses its own look when it has one, otherwise the TextLook the caller passes.
 */
#include "common/ControlTable.h"

#include "common/KorvidCanvas.h"
#include "common/Pictures.h"
#include "framework/HTMLViewer.h"
#include "framework/Listbox.h"
#include "framework/Spotlight.h"

// The main window's Layout passes only title and sizes, so here it gets the WindowProperties
// defaults: not resizeable, visible, no back colour, and a 32000 by 32000 maximum.
void DeclareWindow(fw::Window& w, const WindowProperties& p) {
  w.Title = p.title;
  w.Width = p.width;
  w.Height = p.height;
  w.MinWidth = p.minWidth;
  w.MinHeight = p.minHeight;
  w.MaxWidth = p.maxWidth;
  w.MaxHeight = p.maxHeight;
  w.Frame = 0;
  w.Placement = 0;
  w.Composite = p.composite;
  w.HasBackColor = p.hasBackColor;
  w.BackColor = fw::Color::FromHex(p.backColor);
  w.Visible = p.visible;
  w.FullScreen = false;
  w.MenuBarVisible = true;
  w.CloseButton = true;
  w.Resizeable = p.resizeable;
  w.LiveResize = p.liveResize;
  w.MaximizeButton = false;
  w.MinimizeButton = true;
  w.MacProcID = 0;
}

// Labels and buttons keep their text in the same field; Declare writes it to Text for a label and
// to Caption for a button.
ControlRow Label(const char* name, Bounds at, int tabIndex, const char* text) {
  return {.kind = ControlKind::kLabel, .name = name, .at = at, .tabIndex = tabIndex, .text = text};
}

// backdrop is a function, and SetInCode calls it each time the row is built; it is not a picture
// taken when the table is written.
ControlRow Canvas(const char* name, Bounds at, int tabIndex, fw::Ref<fw::Picture> (*backdrop)()) {
  return {.kind = ControlKind::kCanvas, .name = name, .at = at, .tabIndex = tabIndex, .backdrop = backdrop};
}

// The banner has a fixed place, the top 58 pixels across 640, which is the main window's width;
// only its name and tab index vary.
ControlRow Banner(const char* name, int tabIndex) {
  return {.kind = ControlKind::kBanner, .name = name, .at = {0, 0, 640, 58}, .tabIndex = tabIndex};
}

// A help icon is a 13x13 canvas; hCPU at (600, 184) covers x 600 to 612 and y 184 to 196.
ControlRow HelpIcon(const char* name, int left, int top, int tabIndex) {
  return Canvas(name, {left, top, 13, 13}, tabIndex, &button_fragezeichen);
}

ControlRow Button(const char* name, Bounds at, int tabIndex, const char* caption) {
  return {.kind = ControlKind::kButton, .name = name, .at = at, .tabIndex = tabIndex, .text = caption};
}

// The headings are stored in .text and become the list's InitialValue, while ColumnCount and
// ColumnWidths keep their ControlRow defaults here.
ControlRow List(const char* name, Bounds at, int tabIndex, const char* headings) {
  return {.kind = ControlKind::kList, .name = name, .at = at, .tabIndex = tabIndex, .text = headings};
}

ControlRow Bar(const char* name, Bounds at, int tabIndex) {
  return {.kind = ControlKind::kBar, .name = name, .at = at, .tabIndex = tabIndex};
}

// A timer row has no place or tab index; only its period is kept, and Declare leaves the timer
// switched off.
ControlRow Timer(const char* name, int period) { return {.kind = ControlKind::kTimer, .name = name, .period = period}; }

ControlRow Query(const char* name) { return {.kind = ControlKind::kQuery, .name = name}; }

ControlRow WebView(const char* name, Bounds at, int tabIndex) {
  return {.kind = ControlKind::kWebView, .name = name, .at = at, .tabIndex = tabIndex};
}

ControlRow TextArea(const char* name, Bounds at, int tabIndex) {
  return {.kind = ControlKind::kTextArea, .name = name, .at = at, .tabIndex = tabIndex};
}

namespace {

// Each kind maps to one class, and a Banner row becomes a KorvidCanvas rather than a plain canvas.
fw::Ref<fw::Control> Make(ControlKind kind) {
  switch (kind) {
    case ControlKind::kLabel: return fw::New<fw::Label>();
    case ControlKind::kCanvas: return fw::New<fw::Canvas>();
    case ControlKind::kBanner: return fw::New<KorvidCanvas>();
    case ControlKind::kButton: return fw::New<fw::PushButton>();
    case ControlKind::kList: return fw::New<fw::Listbox>();
    case ControlKind::kBar: return fw::New<fw::ProgressBar>();
    case ControlKind::kTimer: return fw::New<fw::Timer>();
    case ControlKind::kQuery: return fw::New<fw::SpotlightQuery>();
    case ControlKind::kWebView: return fw::New<fw::HTMLViewer>();
    case ControlKind::kTextArea: return fw::New<fw::TextArea>();
  }
  return nullptr;
}

// Timers and queries have no place on the window, so Declare stops before geometry, focus and text
// for them.
bool HasWidget(ControlKind kind) { return kind != ControlKind::kTimer && kind != ControlKind::kQuery; }

// What is set in code as the control is made, before its declared properties.
void SetInCode(fw::Control& c, const ControlRow& row, const TextLook& look) {
  // The picture function runs here, at build time, and only for canvases whose row names one.
  if (auto* canvas = dynamic_cast<fw::Canvas*>(&c); canvas && row.backdrop) canvas->Backdrop = row.backdrop();
  if (auto* text = dynamic_cast<fw::TextStyle*>(&c)) {
    // A size of 0 leaves the text size the class was made with; TextUnit is set in either case.
    if (look.size != 0) text->TextSize = look.size;
    text->TextUnit = 0;
  }
}

void DeclareText(fw::TextStyle& c, const TextLook& look) {
  c.TextFont = look.font;
  c.Bold = look.bold;
  c.Italic = false;
  c.Underline = false;
}

// The declared properties: what every control with a widget has, then its class's own.
void Declare(fw::Control& c, const ControlRow& row, const TextLook& look) {
  // Timer settings come before the HasWidget check because timer rows return right after it; with
  // kModeOff the timer stays idle until code sets another mode.
  if (auto* timer = dynamic_cast<fw::Timer*>(&c)) {
    timer->Period = row.period;
    timer->Mode = fw::Timer::kModeOff;
  }
  if (!HasWidget(row.kind)) return;
  c.Left = row.at.left;
  c.Top = row.at.top;
  c.Width = row.at.width;
  c.Height = row.at.height;
  // Each lock is one bit of row.locks. A row with kLockLeft | kLockTop gets those two edges locked
  // and the other two left free.
  c.LockLeft = (row.locks & kLockLeft) != 0;
  c.LockTop = (row.locks & kLockTop) != 0;
  c.LockRight = (row.locks & kLockRight) != 0;
  c.LockBottom = (row.locks & kLockBottom) != 0;
  c.TabIndex = row.tabIndex;
  c.TabPanelIndex = 0;
  c.TabStop = true;
  c.Visible = row.visible;
  c.Enabled = row.enabled;
  c.HelpTag = "";
  c.InitialParent = row.initialParent;
  const bool textField = row.kind == ControlKind::kLabel || row.kind == ControlKind::kTextArea;
  // Unless the row sets it, labels and text areas get AutoDeactivate false and every other kind
  // gets true.
  c.AutoDeactivate = row.autoDeactivate.value_or(!textField);

  // Only TextStyle classes get font and bold. The else-if chain below then applies at most one
  // class's settings, checked in the order label, canvas, button, list, bar, text area.
  if (auto* text = dynamic_cast<fw::TextStyle*>(&c)) DeclareText(*text, look);
  if (auto* label = dynamic_cast<fw::Label*>(&c)) {
    label->Text = row.text;
    label->TextAlign = look.align;
    label->TextColor = fw::Color::FromHex(look.color);
    label->Multiline = look.multiline;
    label->Selectable = false;
    label->Transparent = false;
    label->DataSource = "";
    label->DataField = "";
  } else if (auto* canvas = dynamic_cast<fw::Canvas*>(&c)) {
    canvas->UseFocusRing = true;
    canvas->AcceptFocus = false;
    canvas->AcceptTabs = false;
    canvas->DoubleBuffer = false;
    canvas->EraseBackground = true;
  } else if (auto* button = dynamic_cast<fw::PushButton*>(&c)) {
    button->Caption = row.text;
    button->ButtonStyle = 0;
    button->Default = false;
    button->Cancel = false;
  } else if (auto* list = dynamic_cast<fw::Listbox*>(&c)) {
    list->ColumnCount = row.columns;
    list->ColumnWidths = row.columnWidths;
    list->InitialValue = row.text;
    list->HasHeading = true;
    list->HeadingIndex = -1;
    list->SelectionType = 1;
    list->RequiresSelection = false;
    list->ColumnsResizable = true;
    list->AutoHideScrollbars = true;
    list->ScrollBarVertical = true;
    list->ScrollbarHorizontal = false;
    list->GridLinesHorizontal = 0;
    list->GridLinesVertical = 0;
    list->DefaultRowHeight = -1;
    list->Border = true;
    list->UseFocusRing = false;
    list->EnableDrag = false;
    list->EnableDragReorder = false;
    list->Hierarchical = false;
  } else if (auto* bar = dynamic_cast<fw::ProgressBar*>(&c)) {
    bar->Maximum = 100;
    bar->Value = 0;
  } else if (auto* area = dynamic_cast<fw::TextArea*>(&c)) {
    area->Styled = true;
    area->ReadOnly = true;
    area->Border = false;
    area->ScrollbarHorizontal = false;
    area->ScrollbarVertical = false;
    area->UseFocusRing = false;
    area->HideSelection = true;
    // A text area takes the look's colour on a fixed white background and is read-only, so it only
    // shows text.
    area->TextColor = fw::Color::FromHex(look.color);
    area->BackColor = fw::Color::FromHex(0xFFFFFF);
    area->Alignment = look.align;
    area->Text = row.text;
    area->AcceptTabs = false;
  }
}

}  // namespace

void BuildControls(fw::Window& window, std::span<const ControlRow> rows, const TextLook& texts) {
  for (const ControlRow& row : rows) {
    // A row's own look overrides the caller's default for that row only.
    const TextLook& look = row.look ? *row.look : texts;
    fw::Ref<fw::Control> c = Make(row.kind);
    // The control joins the window under its row name before any property is set; the accessors in
    // MainWindow.cpp find it by that name.
    window.AddControl(row.name, c);
    SetInCode(*c, row, look);
    Declare(*c, row, look);
    // Bindings run last, on a control whose properties are already set, in the order the row lists
    // them.
    for (const EventBinding& bind : row.events) bind(window, *c);
  }
}
