#include "scans/ScanControls.h"

#include "common/ControlProperties.h"
#include "common/HelpCanvas.h"
#include "common/KorvidCanvas.h"
#include "common/Pictures.h"

namespace {

// The system font, plain.
void DeclarePlainText(fw::TextStyle& c) {
  c.TextFont = "System";
  c.Bold = false;
  c.Italic = false;
  c.Underline = false;
}

}  // namespace

void DeclareScanWindow(fw::Window& w, const std::string& title) {
  DeclareWindow(w, {.title = title, .width = 640, .height = 575, .minWidth = 640, .minHeight = 400, .resizeable = true});
}

void AddLettering(fw::Window& window) {
  fw::Ref<fw::Canvas> c = fw::New<fw::Canvas>();
  window.AddControl("Canvas2", c);
  c->Backdrop = SchriftZRV();
  DeclarePlace(*c, 166, 84, 308, 16, 4);
  c->Visible = true;
  DeclarePlainCanvas(*c);
}

fw::Ref<fw::Listbox> AddScanList(fw::Window& window, int columnCount, const std::string& columnWidths,
                                 const std::string& headings) {
  fw::Ref<fw::Listbox> c = fw::New<fw::Listbox>();
  window.AddControl("List", c);
  c->TextUnit = 0;
  DeclarePlace(*c, 20, 119, 600, 355, 0);
  c->LockLeft = true;
  c->LockTop = true;
  c->LockRight = true;
  c->LockBottom = true;
  c->Visible = true;
  c->TabStop = true;
  c->AutoDeactivate = true;
  DeclarePlainText(*c);
  c->ColumnCount = columnCount;
  c->ColumnWidths = columnWidths;
  c->InitialValue = headings;
  c->HasHeading = true;
  c->HeadingIndex = -1;
  c->SelectionType = 1;
  c->RequiresSelection = false;
  c->ColumnsResizable = true;
  c->AutoHideScrollbars = true;
  c->ScrollBarVertical = true;
  c->ScrollbarHorizontal = false;
  c->GridLinesHorizontal = 0;
  c->GridLinesVertical = 0;
  c->DefaultRowHeight = -1;
  c->Border = true;
  c->UseFocusRing = false;
  c->EnableDrag = false;
  c->EnableDragReorder = false;
  c->Hierarchical = false;
  return c;
}

void AddFootLabel(fw::Window& window, const char* name, int top, int tabIndex, const char* text) {
  fw::Ref<fw::Label> c = fw::New<fw::Label>();
  window.AddControl(name, c);
  c->TextSize = 14;
  c->TextUnit = 0;
  DeclarePlace(*c, 20, top, 600, 20, tabIndex);
  c->LockLeft = true;
  c->LockRight = true;
  c->LockBottom = true;
  c->Visible = true;
  c->Text = text;
  DeclarePlainText(*c);
  c->TextAlign = 1;
  c->TextColor = fw::Color::FromHex(0x000000);
  c->Multiline = false;
  c->Selectable = false;
  c->Transparent = false;
  c->AutoDeactivate = false;
  c->DataSource = "";
  c->DataField = "";
}

fw::Ref<fw::PushButton> AddRevealButton(fw::Window& window) {
  fw::Ref<fw::PushButton> c = fw::New<fw::PushButton>();
  window.AddControl("RevealButton", c);
  c->TextUnit = 0;
  DeclarePlace(*c, 488, 486, 132, 20, 2);
  c->LockRight = true;
  c->LockBottom = true;
  c->Visible = true;
  c->Enabled = false;
  c->TabStop = true;
  c->AutoDeactivate = true;
  c->Caption = "Im Finder zeigen";
  DeclarePlainText(*c);
  c->ButtonStyle = 0;
  c->Default = false;
  c->Cancel = false;
  return c;
}

fw::Ref<fw::Timer> AddScanTimer(fw::Window& window) {
  fw::Ref<fw::Timer> c = fw::New<fw::Timer>();
  window.AddControl("Timer1", c);
  c->Period = 10;
  c->Mode = 0;
  return c;
}

void AddScanBar(fw::Window& window, int tabIndex) {
  fw::Ref<fw::ProgressBar> c = fw::New<fw::ProgressBar>();
  window.AddControl("bar", c);
  DeclarePlace(*c, 20, 486, 200, 20, tabIndex);
  c->LockLeft = true;
  c->LockBottom = true;
  c->Visible = true;
  c->TabStop = true;
  c->AutoDeactivate = true;
  c->Maximum = 100;
  c->Value = 0;
}

void AddScanBanner(fw::Window& window) {
  // The banner holds itself to the window's top edge and sides when it opens.
  fw::Ref<KorvidCanvas> c = fw::New<KorvidCanvas>();
  window.AddControl("Canvas1", c);
  c->Backdrop = Banner_Logo();
  DeclarePlace(*c, 0, 0, 640, 58, 3);
  c->Visible = true;
  DeclarePlainCanvas(*c);
}

fw::Ref<fw::Canvas> AddScanHelp(fw::Window& window, const char* name) {
  HelpCanvasPlacement placement;
  placement.name = name;
  placement.left = 518;
  placement.top = 547;
  placement.tabIndex = 0;
  placement.lockRight = true;
  placement.lockBottom = true;
  placement.initialParent = "StaticText2";
  return AddHelpCanvas(window, placement);
}
