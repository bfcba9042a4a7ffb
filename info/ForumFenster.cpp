#include "info/ForumFenster.h"

#include "common/ControlProperties.h"

std::string ForumPageAddress() {
  return "http://" + fw::BundleInfoString("KorvidPublisherHost") + "/lib/service/wendrik.php";
}

void ForumFenster::Layout() {
  DeclareWindow(*this, {.title = "Problem melden",
                        .width = 600,
                        .height = 600,
                        .minWidth = 600,
                        .minHeight = 400,
                        .composite = true,
                        .hasBackColor = true,
                        .resizeable = true});
}

void ForumFenster::CreateControls() { CreateControls0(); }

namespace {

struct Placement {
  int left, top, width, height;
  bool lockLeft, lockTop, lockRight, lockBottom;
  int tabIndex;
};

void Place(fw::Control& c, const Placement& p) {
  c.Left = p.left;
  c.Top = p.top;
  c.Width = p.width;
  c.Height = p.height;
  c.LockLeft = p.lockLeft;
  c.LockTop = p.lockTop;
  c.LockRight = p.lockRight;
  c.LockBottom = p.lockBottom;
  c.TabIndex = p.tabIndex;
  c.TabPanelIndex = 0;
  c.Visible = true;
  c.Enabled = true;
  c.AutoDeactivate = true;
  c.TabStop = true;
  c.HelpTag = "";
  c.InitialParent = "";
}

fw::Ref<fw::Label> AddLabel(fw::Window& w, const char* name, const Placement& p, const char* font, bool multiline,
                            const char* text) {
  fw::Ref<fw::Label> c = fw::New<fw::Label>();
  w.AddControl(name, c);
  c->TextUnit = 0;
  Place(*c, p);
  c->Text = text;
  c->TextFont = font;
  c->TextColor = fw::Color::FromHex(0x000000);
  c->TextAlign = 0;
  c->Bold = false;
  c->Italic = false;
  c->Underline = false;
  c->Multiline = multiline;
  c->Selectable = false;
  c->Transparent = false;
  c->DataSource = "";
  c->DataField = "";
  return c;
}

}  // namespace

void ForumFenster::CreateControls0() {
  AddLabel(*this, "Status", {0, 586, 468, 15, true, false, true, true, 1}, "SmallSystem", false, "");

  fw::Ref<fw::HTMLViewer> view = fw::New<fw::HTMLViewer>();
  AddControl("web", view);
  Place(*view, {0, 88, 600, 499, true, true, true, true, 0});
  // The Edit menu works on the page.
  fw::HTMLViewer* v = view.Get();
  view->AddMenuHandler("EditClear", [v] { return v->Clear(); });
  view->AddMenuHandler("EditCopy", [v] { return v->Copy(); });
  view->AddMenuHandler("EditCut", [v] { return v->Cut(); });
  view->AddMenuHandler("EditPaste", [v] { return v->Paste(); });
  view->AddMenuHandler("EditSelectAll", [v] { return v->SelectAll(); });
  view->DocumentProgressChanged.Bind(this, &ForumFenster::web_DocumentProgressChanged);
  view->DocumentBegin.Bind(this, &ForumFenster::web_DocumentBegin);
  view->DocumentComplete.Bind(this, &ForumFenster::web_DocumentComplete);
  view->StatusChanged.Bind(this, &ForumFenster::web_StatusChanged);
  view->TitleChanged.Bind(this, &ForumFenster::web_TitleChanged);
  view->Error.Bind(this, &ForumFenster::web_Error);
  view->SecurityChanged.Bind(this, &ForumFenster::web_SecurityChanged);
  view->NewWindow.Bind(this, &ForumFenster::web_NewWindow);
  view->CancelLoad.Bind(this, &ForumFenster::web_CancelLoad);

  fw::Ref<fw::ProgressBar> progress = fw::New<fw::ProgressBar>();
  AddControl("bar", progress);
  Place(*progress, {480, 588, 100, 15, false, false, true, true, 2});
  progress->Maximum = 100;
  progress->Value = 0;

  AddLabel(*this, "Label1", {20, 14, 560, 68, true, true, true, false, 2}, "System", true,
           "Falls Sie einen Fehler in unserem Wendrik gefunden haben, freuen wir uns über eine Mitteilung. "
           "Sie können in diesem Fenster die Mitteilungen anderer Anwender lesen und einen eigenen Kommentar "
           "dazu abgeben. Dieser wird nach dem Absenden im Korvid-Forum veröffentlicht.");
}

// ---- controls ------------------------------------------------------------------------------

fw::Ref<fw::Label> ForumFenster::Status() const { return ControlAs<fw::Label>("Status"); }
fw::Ref<fw::HTMLViewer> ForumFenster::web() const { return ControlAs<fw::HTMLViewer>("web"); }
fw::Ref<fw::ProgressBar> ForumFenster::bar() const { return ControlAs<fw::ProgressBar>("bar"); }
fw::Ref<fw::Label> ForumFenster::Label1() const { return ControlAs<fw::Label>("Label1"); }

// ---- the web view's events -----------------------------------------------------------------

void ForumFenster::web_DocumentProgressChanged(fw::HTMLViewer&, const std::string& URL, int32_t percentageComplete) {
  bar()->Value = percentageComplete;
  fw::System::DebugLog("ForumFenster.web.DocumentProgressChanged: " + URL);
}

void ForumFenster::web_DocumentBegin(fw::HTMLViewer&, const std::string& URL) {
  bar()->Value = 0;
  bar()->Visible = true;
  fw::System::DebugLog("ForumFenster.web.DocumentBegin: " + URL);
}

void ForumFenster::web_DocumentComplete(fw::HTMLViewer&, const std::string& URL) {
  bar()->Value = 100;
  bar()->Visible = false;
  fw::System::DebugLog("ForumFenster.web.DocumentComplete: " + URL);
}

void ForumFenster::web_StatusChanged(fw::HTMLViewer&, const std::string& newStatus) {
  Status()->Text = newStatus;
  if (!newStatus.empty()) fw::System::DebugLog("ForumFenster.web.StatusChanged: " + newStatus);
}

void ForumFenster::web_TitleChanged(fw::HTMLViewer&, const std::string& newTitle) {
  fw::System::DebugLog("ForumFenster.web.TitleChanged: " + newTitle);
  Title = newTitle;
}

void ForumFenster::web_Error(fw::HTMLViewer&, int32_t errorNumber, const std::string& errorMessage) {
  const std::string m = "Fehler " + fw::Str(errorNumber) + ": " + errorMessage;
  fw::System::DebugLog(m);
  fw::MsgBox(m);
}

void ForumFenster::web_SecurityChanged(fw::HTMLViewer&, bool isSecure) {
  fw::System::DebugLog("ForumFenster.web.SecurityChanged: " + fw::Str(isSecure));
}

fw::Ref<fw::HTMLViewer> ForumFenster::web_NewWindow(fw::HTMLViewer&) {
  fw::System::DebugLog("ForumFenster.web.NewWindow");
  // A further window, not the class's implicit instance.
  fw::Ref<ForumFenster> w = fw::New<ForumFenster>();
  w->Constructor();
  return w->web();
}

bool ForumFenster::web_CancelLoad(fw::HTMLViewer&, const std::string& URL) {
  fw::System::DebugLog("ForumFenster.web.CancelLoad: " + URL);
  return false;
}
