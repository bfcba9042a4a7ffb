/*
 * Test hooks for the framework, in two parts. One process-wide SeamState holds a switch and a
 * record for each seam the framework consults (log lines, shown URLs, the option key, the
 * executable path, picture reads, the shell time limit, revealed items); the testing functions
 * set, read and clear it, and while a switch is off each seam answers false or no override so the
 * framework takes its normal path. The rest drives the Qt widgets behind windows and controls as a
 * user would (mouse, keys, modal answers, resizing, minimising) and reads back what Qt shows.
 * ResetFramework returns the application to a fresh state between tests.
 */
#include "framework/Testing.h"

#include <QAccessible>
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <memory>
#include <QLabel>
#include <QMouseEvent>
#include <QHeaderView>
#include <QPushButton>
#include <QTextDocument>
#include <QTextEdit>
#include <cmath>
#include <QTimer>
#include <QTreeWidget>
#include <QWindow>

#include "Internal.h"
#include "Native.h"
#include "Seams.h"
#include "framework/Application.h"
#include "framework/Listbox.h"
#include "framework/Text.h"

namespace fw {

namespace {
// A flag that is on makes the matching seam append to its list; an empty optional means no
// override, so the real value is used.
struct SeamState {
  bool captureLog = false;
  std::vector<std::string> log;
  bool recordURLs = false;
  std::vector<std::string> urls;
  std::optional<bool> optionKey;
  std::optional<std::string> executable;
  bool recordPictureReads = false;
  std::vector<std::string> pictureReads;
  std::optional<int> shellTimeLimitMs;
  bool recordReveals = false;
  std::vector<std::string> reveals;
};
// The one state for the whole process, made on first use.
SeamState& Seams() {
  static SeamState s;
  return s;
}
}  // namespace

namespace seams {
std::optional<std::string> ExecutableOverride() { return Seams().executable; }
// A true answer makes DebugLog return before anything reaches syslog or standard error.
bool LogCaptured(const std::string& line) {
  if (!Seams().captureLog) return false;
  Seams().log.push_back(line);
  return true;
}
// A true answer makes ShowURL return without opening any browser.
bool URLRecorded(const std::string& url) {
  if (!Seams().recordURLs) return false;
  Seams().urls.push_back(url);
  return true;
}
std::optional<bool> OptionKeyOverride() { return Seams().optionKey; }
// Only records: unlike the log and URL seams, the read itself still goes ahead.
void PictureRead(const std::string& nativePath) {
  if (Seams().recordPictureReads) Seams().pictureReads.push_back(nativePath);
}
// With no override the caller's own value comes back: ShellTimeLimitMs(5000) is 5000 until
// SetShellTimeLimit(100) makes it 100.
int ShellTimeLimitMs(int standard) { return Seams().shellTimeLimitMs.value_or(standard); }
bool RevealRecorded(const std::string& nativePath) {
  if (!Seams().recordReveals) return false;
  Seams().reveals.push_back(nativePath);
  return true;
}
}  // namespace seams

namespace testing {

// Switching either way clears the record, so LoggedLines holds only lines since the last call.
void CaptureLog(bool on) {
  Seams().captureLog = on;
  Seams().log.clear();
}
std::vector<std::string> LoggedLines() { return Seams().log; }
// Each line is searched on its own: a fragment split across two lines is not found.
bool LogContains(const std::string& fragment) {
  for (const auto& line : Seams().log)
    if (line.find(fragment) != std::string::npos) return true;
  return false;
}

void RecordShownURLs(bool on) {
  Seams().recordURLs = on;
  Seams().urls.clear();
}
std::vector<std::string> ShownURLs() { return Seams().urls; }
void RecordPictureReads(bool on) {
  Seams().recordPictureReads = on;
  Seams().pictureReads.clear();
}
std::vector<std::string> PictureReads() { return Seams().pictureReads; }
void SetShellTimeLimit(std::optional<int> milliseconds) { Seams().shellTimeLimitMs = milliseconds; }
void RecordRevealedItems(bool on) {
  Seams().recordReveals = on;
  Seams().reveals.clear();
}
std::vector<std::string> RevealedItems() { return Seams().reveals; }

// An empty optional hands AsyncOptionKey back to the real keyboard.
void SetOptionKey(std::optional<bool> held) { Seams().optionKey = held; }
void SetExecutableFile(std::optional<std::string> nativePath) { Seams().executable = std::move(nativePath); }

// Runs at least one round even for 0 ms. Deferred deletions are sent explicitly each round because
// processEvents outside an event loop does not carry out deleteLater.
void ProcessEvents(int milliseconds) {
  QElapsedTimer clock;
  clock.start();
  do {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  } while (clock.elapsed() < milliseconds);
}

// The condition is tested before any waiting, so one already true returns at once; the time limit
// is checked only after a false answer, so the wait can run over by one round of up to 10 ms.
bool WaitFor(const std::function<bool()>& condition, int timeoutMs) {
  QElapsedTimer clock;
  clock.start();
  while (!condition()) {
    if (clock.elapsed() > timeoutMs) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
  }
  return true;
}

namespace {
// A mouse event as the window system delivers it: to the control's top-level window at the
// pointer's place there. Qt picks the widget under the pointer, or the one holding the implicit
// grab of a press.
void SendMouse(Control& control, QEvent::Type type, int x, int y) {
  QWidget* w = control.Native().widget;
  if (!w) return;
  QPointF global = w->mapToGlobal(QPointF(x, y));
  // The button is always the left one; it counts as held only in the press, as after a real press
  // and release.
  Qt::MouseButtons buttons = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
  // Once the window exists the event goes to it, so Qt picks the widget itself; before that it
  // goes straight to the widget with the control's own coordinates.
  QWindow* window = w->window()->windowHandle();
  QObject* target = window ? static_cast<QObject*>(window) : w;
  QPointF local = window ? window->mapFromGlobal(global) : QPointF(x, y);
  QMouseEvent e(type, local, local, global, Qt::LeftButton, buttons, Qt::NoModifier);
  QApplication::sendEvent(target, &e);
}
}  // namespace

void MousePress(Control& control, int x, int y) { SendMouse(control, QEvent::MouseButtonPress, x, y); }
void MouseRelease(Control& control, int x, int y) { SendMouse(control, QEvent::MouseButtonRelease, x, y); }
// Press and release go out at once at the same point, with no event processing between them.
void Click(Control& control, int x, int y) {
  MousePress(control, x, y);
  MouseRelease(control, x, y);
}

// Only the first combination of the sequence is sent: "Ctrl+K, Ctrl+C" types just Ctrl+K. An empty
// or unreadable sequence, or a window with no frame, sends nothing.
void PressKey(Window& window, const std::string& shortcut) {
  QKeySequence seq(QString::fromStdString(shortcut), QKeySequence::PortableText);
  QWidget* frame = window.Native().frame;
  if (seq.isEmpty() || !frame) return;
  // Activating the window and letting events run first settles which widget has focus before the
  // target is chosen.
  frame->activateWindow();
  QApplication::setActiveWindow(frame);
  ProcessEvents();
  // A key event sent (not posted) to a widget passes Qt's shortcut handling first, as a typed
  // key does: a focused control may take it before the window's menu shortcuts see it.
  QWidget* target = frame->focusWidget() ? frame->focusWidget() : frame;
  QKeyCombination combo = seq[0];
  QKeyEvent press(QEvent::KeyPress, combo.key(), combo.keyboardModifiers());
  QApplication::sendEvent(target, &press);
  QKeyEvent release(QEvent::KeyRelease, combo.key(), combo.keyboardModifiers());
  QApplication::sendEvent(target, &release);
}

namespace {
// The text of a dialog's label as a person reads it.
std::string ShownText(const QLabel& label) {
  const QString text = label.text();
  // Plain text is returned as it stands; rich text is flattened, so "<b>Save?</b>" reads "Save?".
  bool rich = label.textFormat() == Qt::RichText || (label.textFormat() == Qt::AutoText && Qt::mightBeRichText(text));
  if (!rich) return text.toStdString();
  QTextDocument document;
  document.setHtml(text);
  return document.toPlainText().toStdString();
}

// The one answering timer; the QPointer turns null once the timer is deleted.
QPointer<QTimer>& ModalAnswerer() {
  static QPointer<QTimer> timer;
  return timer;
}
}  // namespace

// Each call replaces the previous answerer, and an empty answer only stops it. Every 10 ms, while
// any event loop runs (a modal dialog's own included), the timer collects the non-empty texts of
// all the active modal dialog's labels, asks the answer for a caption and clicks the button whose
// text equals it exactly, ampersand included; with no match it tries again on the next tick.
void AnswerModalDialogs(ModalAnswer answer) {
  delete ModalAnswerer().data();
  if (!answer) return;
  auto* timer = new QTimer;
  ModalAnswerer() = timer;
  QObject::connect(timer, &QTimer::timeout, [answer] {
    QWidget* dialog = QApplication::activeModalWidget();
    if (!dialog) return;
    std::vector<std::string> texts;
    for (QLabel* label : dialog->findChildren<QLabel*>())
      if (!label->text().isEmpty()) texts.push_back(ShownText(*label));
    const QString caption = QString::fromStdString(answer(texts));
    for (QPushButton* button : dialog->findChildren<QPushButton*>())
      if (button->text() == caption) return button->click();
  });
  timer->start(10);
}

// Only the content area is grabbed, not the frame or menu bar; the conversion gives every grabbed
// picture the same pixel format. No content area gives a null picture.
Ref<Picture> Grab(Window& window) {
  QWidget* content = window.Native().content;
  if (!content) return nullptr;
  QImage image = content->grab().toImage().convertToFormat(QImage::Format_ARGB32);
  Ref<Picture> p = New<Picture>(0, 0);
  p->Data().image = image;
  return p;
}

Ref<Picture> Grab(Control& control) {
  QWidget* w = control.Native().widget;
  if (!w) return nullptr;
  Ref<Picture> p = New<Picture>(0, 0);
  p->Data().image = w->grab().toImage().convertToFormat(QImage::Format_ARGB32);
  return p;
}

// The walk begins after the content area and stops on coming back to it, or after 1000 steps if it
// never does. Widgets that take no Tab focus, that lie outside the content, or that belong to no
// control add no name.
std::vector<std::string> FocusChain(Window& window) {
  std::vector<std::string> names;
  QWidget* content = window.Native().content;
  if (!content) return names;
  // Walk the tab chain from the content area and name the controls that take focus.
  QWidget* start = content;
  QWidget* w = start->nextInFocusChain();
  for (int guard = 0; w && w != start && guard < 1000; ++guard, w = w->nextInFocusChain()) {
    if (!(w->focusPolicy() & Qt::TabFocus) || !content->isAncestorOf(w)) continue;
    for (int i = 0; i < window.ControlCount(); ++i)
      if (window.ControlAt(i)->Native().widget == w) names.push_back(window.ControlAt(i)->Name());
  }
  return names;
}

bool IsResizable(Window& window) {
  QWidget* content = window.Native().content;
  // A window whose minimum and maximum sizes are equal cannot be resized.
  return content && content->minimumSize() != content->maximumSize();
}

bool HasMaximizeButton(Window& window) {
  QWidget* frame = window.Native().frame;
  // Reports the hint Qt was given, not what the window manager draws.
  return frame && frame->windowFlags().testFlag(Qt::WindowMaximizeButtonHint);
}

std::vector<std::string> ShownMenuTitles(Window& window) {
  std::vector<std::string> titles;
  auto* frame = window.Native().frame.data();
  if (!frame) return titles;
  // Titles come as the menu bar's actions hold them, ampersand marks included.
  for (QAction* a : frame->menuBar()->actions()) titles.push_back(a->text().toStdString());
  return titles;
}

namespace {
// The items of the window's shown menu at this index; none when there is no such menu.
QList<QAction*> ShownMenuActions(Window& window, int menu) {
  auto* frame = window.Native().frame.data();
  if (!frame) return {};
  auto menus = frame->menuBar()->actions();
  // An index out of range, or a bar entry with no menu, gives no items.
  if (menu < 0 || menu >= menus.size() || !menus[menu]->menu()) return {};
  return menus[menu]->menu()->actions();
}
}  // namespace

std::vector<std::string> ShownMenuItems(Window& window, int menu) {
  std::vector<std::string> items;
  // Separators appear as "-".
  for (QAction* a : ShownMenuActions(window, menu)) items.push_back(a->isSeparator() ? "-" : a->text().toStdString());
  return items;
}

std::vector<std::string> ShownMenuShortcuts(Window& window, int menu) {
  std::vector<std::string> shortcuts;
  // Actions with no shortcut give an empty string, so the list lines up index by index with
  // ShownMenuItems.
  for (QAction* a : ShownMenuActions(window, menu))
    shortcuts.push_back(a->shortcut().toString(QKeySequence::NativeText).toStdString());
  return shortcuts;
}

// Builds a fresh standard context menu, deleted on return; only text edits have one here, and
// other controls give an empty list.
std::vector<std::string> ContextMenuItems(Control& control) {
  std::vector<std::string> items;
  auto* edit = qobject_cast<QTextEdit*>(control.Native().widget.data());
  if (!edit) return items;
  std::unique_ptr<QMenu> menu(edit->createStandardContextMenu());
  for (QAction* a : menu->actions()) items.push_back(a->isSeparator() ? "-" : a->text().toStdString());
  return items;
}

std::vector<int> ShownColumnWidths(Listbox& list) {
  std::vector<int> widths;
  // The listbox's widget is taken to be a QTreeWidget.
  auto* view = static_cast<QTreeWidget*>(list.Native().widget.data());
  for (int c = 0; c < view->columnCount(); ++c) widths.push_back(view->header()->sectionSize(c));
  return widths;
}

std::vector<std::string> ShownHeadings(Listbox& list) {
  std::vector<std::string> headings;
  auto* view = static_cast<QTreeWidget*>(list.Native().widget.data());
  // A hidden header gives an empty list even when there are columns.
  if (view->header()->isHidden()) return headings;
  for (int c = 0; c < view->columnCount(); ++c) headings.push_back(view->headerItem()->text(c).toStdString());
  return headings;
}

// The row is scrolled into view first so that the centre of its rectangle lies in the viewport,
// which receives an item view's mouse input. With extend, Control is held, as for adding a row to
// the selection. A row that does not exist is not clicked.
void ClickRow(Listbox& list, int row, bool extend) {
  auto* view = static_cast<QTreeWidget*>(list.Native().widget.data());
  QTreeWidgetItem* item = view->topLevelItem(row);
  if (!item) return;
  view->scrollToItem(item);
  QPoint at = view->visualItemRect(item).center();
  Qt::KeyboardModifiers mods = extend ? Qt::ControlModifier : Qt::NoModifier;
  QWidget* target = view->viewport();
  QPointF global = target->mapToGlobal(QPointF(at));
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), global, Qt::LeftButton, Qt::LeftButton, mods);
  QApplication::sendEvent(target, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), global, Qt::LeftButton, Qt::NoButton, mods);
  QApplication::sendEvent(target, &release);
}

bool Gathered(SpotlightQuery& query) { return detail::SpotlightAccess::Gathered(query); }

// The sizes are the content area's: the frame keeps its own margins. With frame 800x640 and
// content 800x600 the extra is 0x40, so ResizeByUser(w, 500, 300) makes the frame 500x340.
void ResizeByUser(Window& window, int width, int height) {
  QWidget* frame = window.Native().frame;
  QWidget* content = window.Native().content;
  if (!frame || !content) return;
  QSize extra = frame->size() - content->size();
  frame->resize(QSize(width, height) + extra);
  QApplication::processEvents();
}

void ClickCloseBox(Window& window) {
  // close() sends the same close event as the close box, so the window may still refuse.
  if (QWidget* frame = window.Native().frame) frame->close();
}

void Minimise(Window& window) {
  if (QWidget* frame = window.Native().frame) frame->showMinimized();
  QApplication::processEvents();
}

// Either the widget's own state or the native window's state counts as minimised.
bool IsMinimised(Window& window) {
  QWidget* frame = window.Native().frame;
  if (!frame) return false;
  QWindow* native = frame->windowHandle();
  return frame->isMinimized() || (native && native->windowStates().testFlag(Qt::WindowMinimized));
}

// The native window's limits are preferred, as those are what the window system was given; no
// frame gives default limits.
SizeLimits NativeSizeLimits(Window& window) {
  QWidget* frame = window.Native().frame;
  if (!frame) return {};
  QWindow* native = frame->windowHandle();
  QSize min = native ? native->minimumSize() : frame->minimumSize();
  QSize max = native ? native->maximumSize() : frame->maximumSize();
  return {min.width(), min.height(), max.width(), max.height()};
}

// The name assistive technology reads; empty when there is no widget or no accessible interface.
std::string AccessibleName(Control& control) {
  QWidget* w = control.Native().widget;
  QAccessibleInterface* face = w ? QAccessible::queryAccessibleInterface(w) : nullptr;
  return face ? face->text(QAccessible::Name).toStdString() : std::string();
}

// -1 while the application is not quitting.
int QuitCode() { return Application::Quitting() ? detail::QuitCode() : -1; }

// Lays the document out at the viewport's width first, so the height is that of the wrapped text;
// it is rounded up, 37.2 giving 38, and returned with the viewport's height.
TextRoom LaidOutText(TextArea& area) {
  auto* edit = qobject_cast<QTextEdit*>(area.Native().widget.data());
  if (!edit) return {};
  QTextDocument* doc = edit->document();
  doc->setTextWidth(edit->viewport()->width());
  return {static_cast<int>(std::ceil(doc->size().height())), edit->viewport()->height()};
}

// An empty name goes back to the system locale. Only locales made afterwards follow it, such as
// the one Format uses.
void SetLocale(const std::string& name) {
  QLocale::setDefault(name.empty() ? QLocale::system() : QLocale(QString::fromStdString(name)));
}

// Order matters: windows close and the application is unregistered before any pending quit is
// drained, and the quit state is reset only after that.
void ResetFramework() {
  WindowList::CloseAll();
  Application::Register(nullptr);
  if (Application::Quitting()) {
    // Qt's quit tells every event loop started afterwards to end at once (modal dialogs among
    // them) until the application's own loop has run again: let it run once.
    QTimer::singleShot(0, [] { QCoreApplication::quit(); });
    QCoreApplication::exec();
  }
  detail::ResetQuit();
  ProcessEvents();
}

}  // namespace testing

}  // namespace fw
