/*
 * Shows dialogs described by a DialogSpec and reports which button ended them. RunDialog wraps
 * each button's action so it enters program code through Runtime::Dispatch. It then hands the
 * request to a test script when one is set, or to RunNative, which builds a modal Qt dialog.
 * Afterwards it appends one record line when a record path is set. Scripted answers, the record
 * path, the save-file answer and the test clipboard all live in one shared ScriptState, filled
 * from the environment by ScriptDialogsFromEnvironment or by the testing functions.
 */
#include "framework/Dialogs.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

#include "Internal.h"
#include "Seams.h"
#include "framework/Runtime.h"
#include "framework/Testing.h"

namespace fw {

namespace {

struct ScriptState {
  testing::DialogScript script;
  std::string recordPath;  // FW_DIALOG_RECORD: every dialog shown is appended here
  std::vector<DialogSpec> shown;
  // The outer optional says whether a save answer is scripted at all; while it is engaged,
  // ChooseSaveFile never shows a file dialog.
  std::optional<std::optional<std::string>> saveAnswer;
  std::optional<std::string> clipboard;  // set while tests own the clipboard
};

// Function-local static: built on first use and shared by every dialog and testing call in the
// process.
ScriptState& State() {
  static ScriptState state;
  return state;
}

QString Q(const std::string& s) { return QString::fromStdString(s); }

DialogResult RunNative(const DialogSpec& request) {
  QDialog dialog(QApplication::activeWindow());
  dialog.setWindowTitle(Q(request.Title.empty() ? detail::ProgramName() : request.Title));
  dialog.setModal(true);
  auto* outer = new QVBoxLayout(&dialog);
  outer->setContentsMargins(18, 16, 18, 14);
  outer->setSpacing(12);
  auto* top = new QHBoxLayout;
  top->setSpacing(14);
  outer->addLayout(top);
  if (request.Icon != DialogIcon::None) {
    QStyle::StandardPixmap which = request.Icon == DialogIcon::Critical ? QStyle::SP_MessageBoxCritical
                                   : request.Icon == DialogIcon::Warning ? QStyle::SP_MessageBoxWarning
                                                                      : QStyle::SP_MessageBoxInformation;
    auto* icon = new QLabel;
    icon->setPixmap(dialog.style()->standardIcon(which).pixmap(48, 48));
    icon->setAlignment(Qt::AlignTop);
    top->addWidget(icon);
  }
  // The message is shown as it is, whatever it looks like (an error text may hold angle brackets).
  auto* message = new QLabel(Q(request.Message));
  message->setTextFormat(Qt::PlainText);
  message->setWordWrap(true);
  message->setTextInteractionFlags(Qt::TextSelectableByMouse);
  message->setMinimumWidth(360);
  top->addWidget(message, 1);
  if (!request.Details.empty()) {
    auto* details = new QPlainTextEdit(Q(request.Details));
    details->setReadOnly(true);
    details->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    details->setMinimumSize(520, 160);
    outer->addWidget(details, 1);
  }
  QPlainTextEdit* comment = nullptr;
  if (request.CommentField) {
    if (!request.CommentPrompt.empty()) {
      auto* prompt = new QLabel(Q(request.CommentPrompt));
      prompt->setTextFormat(Qt::PlainText);
      outer->addWidget(prompt);
    }
    comment = new QPlainTextEdit;
    comment->setMinimumHeight(70);
    outer->addWidget(comment);
  }
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  outer->addLayout(row);
  DialogResult result;
  for (size_t i = 0; i < request.Buttons.size(); ++i) {
    const DialogButton& b = request.Buttons[i];
    auto* button = new QPushButton(Q(b.Caption));
    // With auto-default off, a focused button does not take over Enter from the one chosen as
    // default below.
    button->setAutoDefault(false);
    // A DefaultButton outside the button indices, such as -1, leaves the dialog with no default
    // button.
    button->setDefault(static_cast<int>(i) == request.DefaultButton);
    row->addWidget(button);
    // The by-reference captures stay valid because dialog.exec() runs until the dialog closes,
    // while every local here still lives. A button whose Closes is false runs its action and
    // leaves the dialog open, so one dialog may run several actions.
    QObject::connect(button, &QPushButton::clicked, &dialog, [&, i] {
      std::string text = comment ? comment->toPlainText().toStdString() : std::string();
      const DialogButton& pressed = request.Buttons[i];
      if (pressed.Action) pressed.Action(text);
      if (pressed.Closes) {
        result.Button = static_cast<int>(i);
        result.Comment = text;
        dialog.accept();
      }
    });
  }
  dialog.exec();
  // A Button below zero means no closing button was pressed (the window was closed another way):
  // the comment typed so far is kept and the CancelButton index is reported.
  if (result.Button < 0 && comment) result.Comment = comment->toPlainText().toStdString();
  if (result.Button < 0) result.Button = request.CancelButton;
  return result;
}

// One line of the dialog record: Id, title, message, details and the button taken, separated
// by tabs; line breaks and tabs inside are written as \n and \t.
void Record(const std::string& path, const DialogSpec& request, const DialogResult& result) {
  // Escapes so that one dialog stays on one line: "a\tb\r\n" is written as a\tb\n with literal
  // backslashes, and a carriage return is dropped.
  auto field = [](const std::string& text) {
    std::string out;
    for (char c : text) {
      if (c == '\n') out += "\\n";
      else if (c == '\t') out += "\\t";
      else if (c != '\r') out += c;
    }
    return out;
  };
  // The answer is empty when Button is no valid index, for example a CancelButton of -1.
  std::string answer = result.Button >= 0 && result.Button < static_cast<int>(request.Buttons.size())
                           ? request.Buttons[static_cast<size_t>(result.Button)].Caption
                           : std::string();
  const std::string line = field(request.Id) + '\t' + field(request.Title) + '\t' + field(request.Message) + '\t' +
                           field(request.Details) + '\t' + field(answer) + '\n';
  // One write of the whole line: a reader in another process (a test waiting for the crash helper's
  // record) sees the line whole or not at all, never a part of it.
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return;
  [[maybe_unused]] const ssize_t written = ::write(fd, line.data(), line.size());
  ::close(fd);
}

// Keeps empty parts: "Yes,,No" gives "Yes", "", "No", and "," gives two empty parts; only empty
// text gives none.
std::vector<std::string> SplitAtCommas(const std::string& text) {
  std::vector<std::string> parts;
  if (text.empty()) return parts;
  size_t from = 0;
  for (;;) {
    size_t comma = text.find(',', from);
    parts.push_back(text.substr(from, comma == std::string::npos ? std::string::npos : comma - from));
    if (comma == std::string::npos) break;
    from = comma + 1;
  }
  return parts;
}

}  // namespace

DialogResult RunDialog(const DialogSpec& original) {
  // A button's action enters program code from the dialog: through the dispatch boundary, like
  // every other entry.
  DialogSpec request = original;
  // Wrapping works on a copy, so the caller's spec keeps its plain actions.
  for (DialogButton& b : request.Buttons) {
    if (!b.Action) continue;
    // The action moves into the wrapper, and the entry is named by Id, a dot and the caption, e.g.
    // "MsgBox.OK".
    b.Action = [action = std::move(b.Action), where = request.Id + "." + b.Caption](const std::string& comment) {
      Runtime::Dispatch(where.c_str(), [&] { action(comment); });
    };
  }
  ScriptState& s = State();
  DialogResult result;
  if (s.script) {
    // The wrapped request is kept, so a test calling an action from ShownDialogs also goes through
    // Dispatch.
    s.shown.push_back(request);
    result = s.script(request);
  } else {
    result = RunNative(request);
  }
  // Native and scripted dialogs are both recorded, after the result is known.
  if (!s.recordPath.empty()) Record(s.recordPath, request, result);
  return result;
}

namespace detail {

void ScriptDialogsFromEnvironment() {
  // An empty FW_DIALOG_RECORD leaves recording off.
  if (const char* record = std::getenv("FW_DIALOG_RECORD"); record && *record) State().recordPath = record;
  const char* answers = std::getenv("FW_DIALOG_ANSWERS");
  // Without FW_DIALOG_ANSWERS neither dialogs nor the save file are scripted, even when
  // FW_SAVE_FILE is set.
  if (!answers) return;
  testing::ScriptDialogAnswers(SplitAtCommas(answers));
  const char* save = std::getenv("FW_SAVE_FILE");
  // An unset FW_SAVE_FILE still scripts the answer, as an empty path.
  State().saveAnswer = std::optional<std::string>(save ? save : "");
}

}  // namespace detail

void MsgBox(const std::string& text) {
  DialogSpec request;
  request.Id = "MsgBox";
  request.Message = text;
  request.Buttons = {DialogButton{"OK", true, {}}};
  RunDialog(request);
}

std::string ChooseSaveFile(const std::string& title, const std::string& suggestedName) {
  if (State().saveAnswer) return State().saveAnswer->value_or("");
  return QFileDialog::getSaveFileName(QApplication::activeWindow(), Q(title), Q(suggestedName)).toStdString();
}

void SetClipboardText(const std::string& text) {
  // Only ResetClipboard engages this; from then on text goes to the test clipboard and never to
  // the system one.
  if (State().clipboard) {
    State().clipboard = text;
    return;
  }
  QApplication::clipboard()->setText(Q(text));
}

namespace testing {

void SetDialogScript(DialogScript script) {
  State().script = std::move(script);
  // Every new script, including one from ScriptDialogAnswers, starts with an empty list of shown
  // dialogs.
  State().shown.clear();
}

void ScriptDialogAnswers(std::vector<std::string> captions) {
  // Held by shared pointers so that every copy of the script lambda shares one list and one
  // position.
  auto answers = std::make_shared<std::vector<std::string>>(std::move(captions));
  auto next = std::make_shared<size_t>(0);
  SetDialogScript([answers, next](const DialogSpec& request) {
    DialogResult r;
    // The default answer is CancelButton, or the last button when that is negative: three buttons
    // and CancelButton -1 give 2; no buttons and no cancel give -1.
    r.Button = request.CancelButton >= 0 ? request.CancelButton : static_cast<int>(request.Buttons.size()) - 1;
    // Each dialog uses up one answer; a caption matching no button still uses it up and the
    // default stands.
    if (*next < answers->size()) {
      const std::string& want = (*answers)[(*next)++];
      for (size_t i = 0; i < request.Buttons.size(); ++i) {
        if (request.Buttons[i].Caption != want) continue;
        // A scripted action receives an empty comment.
        if (request.Buttons[i].Action) request.Buttons[i].Action({});
        if (request.Buttons[i].Closes) r.Button = static_cast<int>(i);
        else if (*next < answers->size()) {
          // A button that keeps the dialog open: the next answer is for the same dialog.
          const std::string& then = (*answers)[(*next)++];
          // The second answer picks the closing button whatever its Closes flag; when it matches
          // no caption, or no answer is left, the default stands.
          for (size_t j = 0; j < request.Buttons.size(); ++j)
            if (request.Buttons[j].Caption == then) r.Button = static_cast<int>(j);
        }
        break;
      }
    }
    return r;
  });
}

// Returns a copy, so later dialogs do not change a list already taken.
std::vector<DialogSpec> ShownDialogs() { return State().shown; }
void SetSaveFileAnswer(std::optional<std::string> path) {
  // A nullopt path clears the scripted answer, so ChooseSaveFile shows the real file dialog again.
  State().saveAnswer = path ? std::optional<std::optional<std::string>>(path) : std::nullopt;
}
// Engaging the test clipboard with empty text switches SetClipboardText to it.
void ResetClipboard() { State().clipboard = std::string(); }
// Empty both when the test clipboard is off and when it holds no text.
std::string ClipboardText() { return State().clipboard.value_or(""); }

}  // namespace testing

}  // namespace fw
