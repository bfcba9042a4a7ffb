// The whole-process seam FW_WINDOW_DUMP, and the signals a running program answers:
// SIGTERM and SIGINT quit as the Quit menu item would; SIGUSR1 writes the dump of the open windows.
#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QSocketNotifier>
#include <cerrno>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include "Internal.h"
#include "Native.h"
#include "Seams.h"
#include "framework/Application.h"
#include "framework/Listbox.h"
#include "framework/Runtime.h"
#include "framework/Testing.h"

namespace fw {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

// One control: what every control has, then the fields of its class. A control class with a
// text, a value or rows adds its fields here.
QJsonObject DescribeControl(const Control& c) {
  QJsonObject o{
      {"name", Q(c.Name())},
      {"class", Q(detail::ClassNameOf(c))},
      {"left", c.Left.Get()},
      {"top", c.Top.Get()},
      {"width", c.Width.Get()},
      {"height", c.Height.Get()},
      {"visible", c.Visible.Get()},
      {"enabled", c.Enabled.Get()},
  };
  if (auto* label = dynamic_cast<const Label*>(&c)) {
    o["text"] = Q(label->Text);
  } else if (auto* button = dynamic_cast<const PushButton*>(&c)) {
    o["text"] = Q(button->Caption);
  } else if (auto* area = dynamic_cast<const TextArea*>(&c)) {
    o["text"] = Q(area->Text);
  } else if (auto* bar = dynamic_cast<const ProgressBar*>(&c)) {
    o["value"] = bar->Value.Get();
    o["maximum"] = bar->Maximum.Get();
  } else if (auto* list = dynamic_cast<const Listbox*>(&c)) {
    // Cells are read through the list's slots, which only read here.
    auto& rows = const_cast<Listbox&>(*list);
    QJsonArray cells;
    for (int r = 0; r < rows.ListCount(); ++r) {
      QJsonArray row;
      for (int col = 0; col < rows.ColumnCount; ++col) row.append(Q(rows.Cell(r, col)));
      cells.append(row);
    }
    o["listIndex"] = list->ListIndex.Get();
    o["rows"] = cells;
  }
  return o;
}

QJsonObject DescribeWindow(Window& w, bool front) {
  int left = w.Left, top = w.Top;
  // A shown window is where the window system put it: the content area's place on the screen.
  if (QWidget* content = w.Native().content; content && content->isVisible()) {
    const QPoint at = content->mapToGlobal(QPoint(0, 0));
    left = at.x();
    top = at.y();
  }
  QJsonArray controls;
  for (int i = 0; i < w.ControlCount(); ++i) controls.append(DescribeControl(*w.ControlAt(i)));
  return QJsonObject{
      {"class", Q(detail::ClassNameOf(w))},
      {"title", Q(w.Title)},
      {"visible", w.Visible.Get()},
      {"front", front},
      {"left", left},
      {"top", top},
      {"width", w.Width.Get()},
      {"height", w.Height.Get()},
      {"controls", controls},
  };
}

// ---- signals -----------------------------------------------------------------------------

int g_signalPipe[2] = {-1, -1};
volatile sig_atomic_t g_quitAsked = 0;
std::string g_dumpPath;

// A program asked to end that cannot get back to its event loop is ended by the system this
// many seconds later; a second request ends it at once.
constexpr unsigned kQuitGraceSeconds = 10;

void OnSignal(int signal) {
  if (signal == SIGTERM || signal == SIGINT) {
    if (g_quitAsked) {
      ::signal(signal, SIG_DFL);
      ::raise(signal);
      return;
    }
    g_quitAsked = 1;
    ::alarm(kQuitGraceSeconds);
  }
  const unsigned char byte = static_cast<unsigned char>(signal);
  const int saved = errno;
  [[maybe_unused]] ssize_t n = ::write(g_signalPipe[1], &byte, 1);
  errno = saved;
}

// Finds the item that quits: the front window's menu bar, else the application's.
Ref<MenuItem> FindQuitItem(const Ref<MenuItem>& menu) {
  if (!menu) return nullptr;
  if (TryCast<QuitMenuItem>(menu)) return menu;
  for (int i = 0; i < menu->Count(); ++i)
    if (Ref<MenuItem> found = FindQuitItem(menu->Item(i))) return found;
  return nullptr;
}

void QuitAsTheQuitItemWould() {
  Ref<Window> front = WindowList::Front();
  Ref<Application> app = Application::Current();
  Ref<fw::MenuBar> bar = front && front->MenuBar.Get() ? front->MenuBar.Get() : (app ? app->MenuBar.Get() : nullptr);
  if (Ref<MenuItem> quit = FindQuitItem(bar)) {
    const std::string name = quit->Name;
    Runtime::Dispatch(("Menu." + name).c_str(), [&name] { DoMenuCommand(name); });
  }
  // The session asked the program to end: a handler that took the command without quitting does
  // not keep it running.
  Application::Quit(0);
}

void HandleSignals() {
  unsigned char bytes[16];
  ssize_t n;
  while ((n = ::read(g_signalPipe[0], bytes, sizeof bytes)) > 0) {
    for (ssize_t i = 0; i < n; ++i) {
      if (bytes[i] == SIGUSR1) detail::WriteWindowDump();
      else QuitAsTheQuitItemWould();
    }
  }
}

}  // namespace

namespace detail {

std::string WindowDumpJson() {
  QJsonArray windows;
  Ref<Window> front = WindowList::Front();
  if (front) windows.append(DescribeWindow(*front, true));
  for (const Ref<Window>& w : WindowList::All())
    if (!w->IsClosed() && w != front) windows.append(DescribeWindow(*w, false));
  return QJsonDocument(QJsonObject{{"windows", windows}}).toJson(QJsonDocument::Indented).toStdString();
}

void WriteWindowDump() {
  if (g_dumpPath.empty()) return;
  // Written beside the file and renamed over it: a reader sees the old document or the new one.
  QSaveFile file(Q(g_dumpPath));
  if (!file.open(QIODevice::WriteOnly)) return;
  file.write(QByteArray::fromStdString(WindowDumpJson()));
  file.commit();
}

bool QuitRequested() { return g_quitAsked || Application::Quitting(); }

void InstallProcessSignals() {
  if (g_signalPipe[0] >= 0) return;
  if (::pipe2(g_signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
  g_dumpPath = qEnvironmentVariable("FW_WINDOW_DUMP").toStdString();
  auto* notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, QCoreApplication::instance());
  QObject::connect(notifier, &QSocketNotifier::activated, [] { Runtime::Dispatch("Signal", &HandleSignals); });
  struct sigaction action {};
  action.sa_handler = &OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
  if (!g_dumpPath.empty()) sigaction(SIGUSR1, &action, nullptr);
}

}  // namespace detail

namespace testing {
std::string WindowDump() { return detail::WindowDumpJson(); }
}  // namespace testing

}  // namespace fw
