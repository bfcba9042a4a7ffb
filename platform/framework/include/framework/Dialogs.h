// Modal dialogs. Every modal dialog of the program and of the kit goes through RunDialog, so that
// tests can answer them by script (framework/Testing.h) and nothing waits on a person.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace fw {

enum class DialogIcon { None, Information, Warning, Critical };

struct DialogButton {
  std::string Caption;
  // A button that does not close the dialog runs its action and leaves the dialog open.
  bool Closes = true;
  std::function<void(const std::string& comment)> Action;
};

struct DialogSpec {
  std::string Id;        // names the kind of dialog for scripts: "MsgBox", "BugReport", ...
  std::string Title;
  std::string Message;
  std::string Details;   // a read-only text shown below the message (monospace), or none
  bool CommentField = false;
  std::string CommentPrompt;
  std::vector<DialogButton> Buttons;
  int DefaultButton = 0;
  int CancelButton = -1;
  DialogIcon Icon = DialogIcon::None;
};

struct DialogResult {
  int Button = -1;        // index into Buttons; -1 when the dialog was closed without a button
  std::string Comment;
};

DialogResult RunDialog(const DialogSpec& request);

// A modal message box with the text and an "OK" button.
void MsgBox(const std::string& text);

// A file to save to, chosen by the user; empty when cancelled.
std::string ChooseSaveFile(const std::string& title, const std::string& suggestedName);
void SetClipboardText(const std::string& text);

}  // namespace fw
