// Seams for tests. Nothing here is used by the program.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "framework/Dialogs.h"
#include "framework/Object.h"

namespace fw {
class Canvas;
class Control;
class Picture;
class TextArea;
class Window;
}  // namespace fw

namespace fw::testing {

// A whole process (the program, or a helper it starts) takes its scripts from the environment,
// read once by Runtime::Initialise:
//   FW_DIALOG_ANSWERS="Schließen,Continue"  answers the dialogs in turn as ScriptDialogAnswers does
//                                           (set but empty: every dialog takes its cancel button);
//                                           a file chooser then answers FW_SAVE_FILE, or nothing.
//   FW_DIALOG_RECORD=/path/file             appends one line per dialog shown: Id, Title, Message,
//                                           Details and the caption of the button taken, separated
//                                           by tabs (line breaks inside written as \n).
//   FW_MENU_COMMANDS="AboutUpdate,FileQuit" chooses these menu items one after the other once the
//                                           application has opened, as the user would.
//   FW_WINDOW_DUMP=/path/file               writes a JSON document of every open window when the
//                                           program quits and whenever it receives SIGUSR1 (see
//                                           WindowDump). The file is written beside it and
//                                           renamed: a reader sees a whole document or none.
// A running program also answers SIGTERM and SIGINT as its Quit menu item would: it quits with exit
// code 0 and writes the dump. One that cannot get back to its event loop is ended by the system ten
// seconds later; a second signal ends it at once.

// Answers every modal dialog instead of a person; the script sees each dialog's request.
using DialogScript = std::function<DialogResult(const DialogSpec&)>;
void SetDialogScript(DialogScript script);
// Answers dialogs with the button whose caption matches, in turn; records each request shown.
void ScriptDialogAnswers(std::vector<std::string> captions);
std::vector<DialogSpec> ShownDialogs();
void SetSaveFileAnswer(std::optional<std::string> path);

// Collects DebugLog lines instead of sending them to the system log.
void CaptureLog(bool on);
std::vector<std::string> LoggedLines();
bool LogContains(const std::string& fragment);

// Records ShowURL calls instead of opening a browser.
void RecordShownURLs(bool on);
std::vector<std::string> ShownURLs();

// Records the path of every FolderItem.OpenAsPicture, missing files included.
void RecordPictureReads(bool on);
std::vector<std::string> PictureReads();

// How long a Shell command may run before it is ended; nullopt restores the standard limit.
void SetShellTimeLimit(std::optional<int> milliseconds);

// Records the items that Desktop::RevealInFileManager would show (native paths) instead of
// reaching the desktop.
void RecordRevealedItems(bool on);
std::vector<std::string> RevealedItems();

void SetOptionKey(std::optional<bool> held);
void SetExecutableFile(std::optional<std::string> nativePath);
void ResetClipboard();
std::string ClipboardText();

// Lets the event loop run for a while (timers, queued events).
void ProcessEvents(int milliseconds = 0);
// Runs the event loop until the predicate holds or the time is up; answers the predicate.
bool WaitFor(const std::function<bool()>& condition, int timeoutMs);

// Real mouse events at a point given in the control's coordinates, delivered to its window as the
// window system does: the widget under the pointer gets them, or the one a press grabbed.
void MousePress(Control& control, int x, int y);
void MouseRelease(Control& control, int x, int y);
void Click(Control& control, int x = 1, int y = 1);
// A real key press and release, sent to the window's focused widget through Qt's shortcut
// handling, e.g. "Ctrl+W".
void PressKey(Window& window, const std::string& shortcut);

// Answers native modal dialogs (shown when no dialog script is set) from inside their event
// loop: the function sees the texts a dialog shows, as a person reads them, and names the caption
// of the button to press. Nil stops answering.
using ModalAnswer = std::function<std::string(const std::vector<std::string>& shownTexts)>;
void AnswerModalDialogs(ModalAnswer answer);

// The window's content area as it is drawn now.
Ref<Picture> Grab(Window& window);
Ref<Picture> Grab(Control& control);

// Describes a window's native side, for layout tests: "fixed-size", "focusable:<names>", ...
std::vector<std::string> FocusChain(Window& window);
bool IsResizable(Window& window);
bool HasMaximizeButton(Window& window);
std::vector<std::string> ShownMenuTitles(Window& window);          // menus of the shown bar
std::vector<std::string> ShownMenuItems(Window& window, int menu);  // texts, "-" for separators
std::vector<std::string> ShownMenuShortcuts(Window& window, int menu);  // as drawn, "" where none
// The items of the context menu a control shows when the user asks for one (a text area's);
// empty for a control that shows none.
std::vector<std::string> ContextMenuItems(Control& control);

// Closes every window and forgets the application object, for a fresh start.
void ResetFramework();

// Every open window as FW_WINDOW_DUMP writes it, front window first (then the others, hidden ones
// too, latest activated first):
//   {"windows":[{"class","title","visible","front","left","top","width","height",
//                "controls":[{"name","class","left","top","width","height","visible","enabled",
//                             "text","value","maximum","listIndex","rows":[["cell",...],...]}]}]}
// A control carries only the fields its class has: "text" is a label's text, a button's caption, a
// text area's plain text; "value" and "maximum" a progress bar's; "listIndex" and "rows" (every
// cell as text) a list's. A shown window's left and top are its content area's place on screen.
std::string WindowDump();

}  // namespace fw::testing

namespace fw {
class Listbox;
class SpotlightQuery;
}

namespace fw::testing {
// The list as it is shown: widths of its columns in pixels, and its headings.
std::vector<int> ShownColumnWidths(Listbox& list);
std::vector<std::string> ShownHeadings(Listbox& list);
// Clicks a row as the user does; with extend, Ctrl is held and the row joins the selection.
void ClickRow(Listbox& list, int row, bool extend = false);
// Whether the query has gathered the volume and delivered all it found.
bool Gathered(SpotlightQuery& query);
// Drags the window's corner until its content area would have this size.
void ResizeByUser(Window& window, int width, int height);
}  // namespace fw::testing

namespace fw::testing {
// The window's close box, as the user clicks it.
void ClickCloseBox(Window& window);
// Minimises the window as its minimise button does, and whether the native window is minimised.
void Minimise(Window& window);
bool IsMinimised(Window& window);
// The limits of the frame's size (menu bar included) that the native window gives the window
// manager.
struct SizeLimits {
  int minWidth, minHeight, maxWidth, maxHeight;
};
SizeLimits NativeSizeLimits(Window& window);
// The name the window's accessibility interface gives a screen reader for the control.
std::string AccessibleName(Control& control);
// The exit code given to Application::Quit, or -1 while the application is not quitting.
int QuitCode();
// The height a text area's text takes, laid out at the area's width with the fonts it is drawn in,
// and the height the area has to show it, in pixels.
struct TextRoom {
  int textHeight = 0;
  int viewHeight = 0;
};
TextRoom LaidOutText(TextArea& area);
// Formats numbers as the named locale does ("de_DE"); the empty name restores the user's locale.
void SetLocale(const std::string& name);
}  // namespace fw::testing
