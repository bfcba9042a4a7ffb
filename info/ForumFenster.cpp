/*
 * The problem-report window: a web view fills most of it, with an explanatory label above and a
 * status label and progress bar below. Its controls are made from a row table and fetched back by
 * name. The web view's events drive the bar through a load, copy the status and page title into
 * the label and the window title, log to the debug log, show errors in a message box, and answer
 * new-window requests with a further window of this class.
 */
#include "info/ForumFenster.h"

#include "common/ControlTable.h"

// Built at each call from the bundle's KorvidPublisherHost entry, the same host as the publisher's
// home page, followed by the forum script's path.
std::string ForumPageAddress() {
  return "http://" + fw::BundleInfoString("KorvidPublisherHost") + "/lib/service/wendrik.php";
}

// No maximum size is declared, so the window keeps the table's default of 32000 pixels; 600 × 400
// is its smallest size.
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

// The Edit menu works on the page.
void EditMenuOnThePage(fw::Window&, fw::Control& c) {
  // This binding is attached only to the web row, so the control is an HTMLViewer; each handler
  // answers what the viewer's own method answers.
  auto* v = &static_cast<fw::HTMLViewer&>(c);
  v->AddMenuHandler("EditClear", [v] { return v->Clear(); });
  v->AddMenuHandler("EditCopy", [v] { return v->Copy(); });
  v->AddMenuHandler("EditCut", [v] { return v->Cut(); });
  v->AddMenuHandler("EditPaste", [v] { return v->Paste(); });
  v->AddMenuHandler("EditSelectAll", [v] { return v->SelectAll(); });
}

using W = ForumFenster;
using V = fw::HTMLViewer;

}  // namespace

void ForumFenster::CreateControls0() {
  // The web view spans 88 to 587 from the top, with the status label and bar beneath it. The lower
  // controls lock to the bottom edge, so they follow a resize while the web view stretches.
  static const ControlRow kControls[] = {
      Label("Status", {0, 586, 468, 15}, 1, "")
          .Looks({.font = "SmallSystem"})
          .Locked(kLockLeft | kLockRight | kLockBottom)
          .AutoDeactivate(true),
      WebView("web", {0, 88, 600, 499}, 0)
          .Locked(kLockAll)
          .On(&EditMenuOnThePage)
          .On(&V::DocumentProgressChanged, &W::web_DocumentProgressChanged)
          .On(&V::DocumentBegin, &W::web_DocumentBegin)
          .On(&V::DocumentComplete, &W::web_DocumentComplete)
          .On(&V::StatusChanged, &W::web_StatusChanged)
          .On(&V::TitleChanged, &W::web_TitleChanged)
          .On(&V::Error, &W::web_Error)
          .On(&V::SecurityChanged, &W::web_SecurityChanged)
          .On(&V::NewWindow, &W::web_NewWindow)
          .On(&V::CancelLoad, &W::web_CancelLoad),
      Bar("bar", {480, 588, 100, 15}, 2).Locked(kLockRight | kLockBottom),
      Label("Label1", {20, 14, 560, 68}, 2,
            "Falls Sie einen Fehler in unserem Wendrik gefunden haben, freuen wir uns über eine Mitteilung. "
            "Sie können in diesem Fenster die Mitteilungen anderer Anwender lesen und einen eigenen Kommentar "
            "dazu abgeben. Dieser wird nach dem Absenden im Korvid-Forum veröffentlicht.")
          .Looks({.multiline = true})
          .Locked(kLockLeft | kLockTop | kLockRight)
          .AutoDeactivate(true),
  };
  BuildControls(*this, kControls);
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
  // A load shows the bar starting from 0; DocumentComplete sets it to 100 and hides it again, so
  // the bar is visible only while a page loads.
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
  // An empty status still clears the label but is not logged.
  if (!newStatus.empty()) fw::System::DebugLog("ForumFenster.web.StatusChanged: " + newStatus);
}

void ForumFenster::web_TitleChanged(fw::HTMLViewer&, const std::string& newTitle) {
  fw::System::DebugLog("ForumFenster.web.TitleChanged: " + newTitle);
  Title = newTitle;
}

void ForumFenster::web_Error(fw::HTMLViewer&, int32_t errorNumber, const std::string& errorMessage) {
  // For error 404 with the message Not Found, both the box and the log read Fehler 404: Not Found.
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
  // The new window is constructed before its viewer is fetched, and that viewer, not this
  // window's, is the one answered.
  w->Constructor();
  return w->web();
}

bool ForumFenster::web_CancelLoad(fw::HTMLViewer&, const std::string& URL) {
  fw::System::DebugLog("ForumFenster.web.CancelLoad: " + URL);
  // Answering false lets every load go on; the event is only logged.
  return false;
}
