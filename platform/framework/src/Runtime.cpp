#include "framework/Runtime.h"

#include <QApplication>
#include <QPalette>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <sys/resource.h>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

#include "CrashTrap.h"
#include "Internal.h"
#include "Display.h"
#include "PrivateHome.h"
#include "Seams.h"
#include "Style.h"
#include "framework/Application.h"
#include "framework/Dialogs.h"
#include "framework/Messages.h"
#include "framework/System.h"
#include "framework/Window.h"
#include "machine/Machine.h"

namespace fw::Runtime {

namespace {

QApplication* g_app = nullptr;
CallbackRunner g_runner = nullptr;

// The application answers one unhandled exception at a time. One that arrives while it is
// answering another (a tick failing while the error report form is up) waits here its turn.
struct Pending {
  std::exception_ptr error;
  std::string where;
};
bool g_answering = false;
std::deque<Pending> g_pending;

std::exception_ptr DefaultRunner(const std::function<void()>& fn) {
  try {
    fn();
    return nullptr;
  } catch (...) {
    return std::current_exception();
  }
}

void HandleRuntimeException(RuntimeException& e, const char* where);

// Hands any exception on as the framework's RuntimeException, keeping its class.
void HandleAny(std::exception_ptr error, const char* where) {
  try {
    std::rethrow_exception(error);
  } catch (RuntimeException& e) {
    HandleRuntimeException(e, where);
  } catch (const std::exception& e) {
    RuntimeException wrapped(std::string("Unexpected error: ") + e.what());
    HandleRuntimeException(wrapped, where);
  } catch (...) {
    RuntimeException wrapped("Unexpected error of unknown kind.");
    HandleRuntimeException(wrapped, where);
  }
}

std::string HelperOf(const std::string& executable) {
  return executable.empty() ? std::string() : executable + "CrashReporter";
}

bool IsExecutableFile(const std::string& path) { return !path.empty() && access(path.c_str(), X_OK) == 0; }

std::vector<void (*)()>& EarlyStarts() {
  static std::vector<void (*)()> starts;
  return starts;
}

}  // namespace

std::string TrapFatalErrors(const std::string& executable) {
  std::string helper = HelperOf(executable);
  if (!IsExecutableFile(helper)) helper.clear();
  crashtrap::Install(helper, executable);
  return helper;
}

void Initialise(int& argc, char** argv) {
  if (g_app || QCoreApplication::instance()) return;
  // A boot volume given by a relative path stays the same volume, for us and the commands we start.
  machine::SettleBootVolumeRoot();
  // From here on a crash shows its report, as it would for any program of the system; a process
  // without the helper (a test, a tool) keeps the system's default.
  std::error_code ec;
  const std::string executable = std::filesystem::read_symlink("/proc/self/exe", ec).string();
  // Without a display Qt would abort in the middle of making the application: say so and end.
  if (const std::string why = detail::WhyNoDisplay(argc, argv); !why.empty()) {
    std::fprintf(stderr, "%s needs a display, but %s: start it in a desktop session, or under xvfb-run.\n",
                 std::filesystem::path(executable).filename().c_str(), why.c_str());
    std::exit(1);
  }
  if (IsExecutableFile(HelperOf(executable))) TrapFatalErrors(executable);
  detail::RestoreUserHome();
  detail::KeepShaderCachesOff();
  for (void (*start)() : EarlyStarts()) start();
  // The program speaks German and formats numbers as the user's locale says.
  g_app = new QApplication(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  detail::InstallStyle();
  detail::InstallGermanTexts();
  // The system background of a window is the Mac's window grey, which the program's pictures are
  // drawn on.
  QPalette palette = QApplication::palette();
  palette.setColor(QPalette::Window, QColor(0xED, 0xED, 0xED));
  QApplication::setPalette(palette);
  detail::ScriptDialogsFromEnvironment();
}

bool IsInitialised() { return QCoreApplication::instance() != nullptr; }

void BeforeApplication(void (*start)()) { EarlyStarts().push_back(start); }

void SetCallbackRunner(CallbackRunner runner) { g_runner = runner; }

void Start(const std::function<void()>& startup) {
  detail::InstallProcessSignals();
  Dispatch("Startup", startup);
  QTimer::singleShot(0, [] {
    if (detail::QuitWhenIdle()) AfterWindowsDrawn([] { Application::Quit(0); });
    if (Ref<Application> app = Application::Current()) Dispatch("App.Open", [app] { app->Event_Open(); });
    const std::vector<std::string> commands = detail::ScriptedMenuCommands();
    if (!commands.empty()) {
      QTimer::singleShot(0, [commands] {
        for (const std::string& name : commands) {
          if (Application::Quitting()) break;
          Dispatch(("Menu." + name).c_str(), [&name] { DoMenuCommand(name); });
        }
      });
    }
  });
}

void RunEventLoop() {
  if (Application::Quitting()) return;  // quit during start-up
  QApplication::exec();
}

int Shutdown() {
  // The windows as the program leaves them, for tests of the whole program.
  detail::WriteWindowDump();
  WindowList::CloseAll();
  Application::Register(nullptr);
  // Take the native application down before the process's exit handlers run: work still under
  // way in Qt's own threads (a host lookup of the update check, say) is wound up with it, instead
  // of racing the destruction of Qt's globals.
  if (g_app) {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // No widget outlives the application: what the program still holds (a window, or a control
    // kept past its window's close) loses its widget now, while the application is whole. So a
    // web view ends its page before the web engine winds down with the application.
    std::vector<QPointer<QWidget>> windows;
    for (QWidget* w : QApplication::topLevelWidgets()) windows.emplace_back(w);
    for (const QPointer<QWidget>& w : windows) delete w.data();
    delete g_app;
    g_app = nullptr;
  }
  // The process's own peak memory, without its helpers' (the OpenCL helper is a child, and a
  // child's peak counts as the parent's for whoever waits for the parent).
  if (const std::optional<std::string> path = detail::UsageFile()) {
    rusage usage{};
    if (getrusage(RUSAGE_SELF, &usage) == 0) {
      if (FILE* f = std::fopen(path->c_str(), "w")) {
        std::fprintf(f, "maxrss_kib %ld\n", usage.ru_maxrss);
        std::fclose(f);
      }
    }
  }
  return detail::QuitCode();
}

namespace {
std::exception_ptr Run(const std::function<void()>& fn) noexcept {
  try {
    return (g_runner ? g_runner : DefaultRunner)(fn);
  } catch (...) {
    return std::current_exception();
  }
}
}  // namespace

void Dispatch(const char* where, const std::function<void()>& fn) noexcept {
  if (std::exception_ptr error = Run(fn)) HandleUnhandled(error, where);
}

void Post(const char* where, std::function<void()> fn) {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) return;
  QMetaObject::invokeMethod(
      app, [where = std::string(where), fn = std::move(fn)] { Dispatch(where.c_str(), fn); }, Qt::QueuedConnection);
}

void HandleUnhandled(std::exception_ptr error, const char* where) noexcept {
  try {
    if (g_answering) {
      g_pending.push_back({error, where ? where : ""});
      return;
    }
    g_answering = true;
    HandleAny(error, where);
    while (!g_pending.empty() && !Application::Quitting()) {
      Pending next = std::move(g_pending.front());
      g_pending.pop_front();
      HandleAny(next.error, next.where.c_str());
    }
    g_pending.clear();
    g_answering = false;
  } catch (...) {
    g_answering = false;
    g_pending.clear();
    std::fputs("fatal: exception while handling an unhandled exception\n", stderr);
    Application::Quit(1);
  }
}

namespace {

void HandleRuntimeException(RuntimeException& e, const char* where) {
  {
    if (e.Where.empty()) e.Where = where ? where : "";
    Ref<Application> app = Application::Current();
    if (app) {
      bool handled = false;
      try {
        handled = app->Event_UnhandledException(e);
      } catch (...) {
        System::DebugLog("An exception left the unhandled-exception handler; the application quits.");
        Application::Quit(1);
        return;
      }
      if (handled) return;
    }
    // The framework's own handling: say what happened and quit.
    System::DebugLog("Unhandled " + e.ClassName() + " in " + e.Where + ": " + e.Message);
    MsgBox(FillIn(CurrentMessages().unhandledException, e.ClassName(), e.Message));
    Application::Quit(1);
  }
}

}  // namespace

}  // namespace fw::Runtime

namespace fw::detail {

// Work waiting for the windows' first drawing (Runtime::AfterWindowsDrawn).
std::vector<std::function<void()>>& AfterDrawing() {
  static std::vector<std::function<void()>> pending;
  return pending;
}

void RunAfterDrawingNow() {
  std::vector<std::function<void()>> ready;
  ready.swap(AfterDrawing());
  for (auto& fn : ready) {
    if (Application::Quitting()) break;  // nothing new starts while the program quits
    Runtime::Dispatch("AfterWindowsDrawn", fn);
  }
}

// Runs the waiting work on a later turn of the event loop, once no window waits to be drawn.
void RunAfterDrawingWhenDrawn() {
  if (AfterDrawing().empty() || WindowsAwaitDrawing()) return;
  QTimer::singleShot(0, qApp, &RunAfterDrawingNow);
}

}  // namespace fw::detail

namespace fw {

void Runtime::AfterWindowsDrawn(std::function<void()> fn) {
  if (!fn || !qApp) return;
  detail::AfterDrawing().push_back(std::move(fn));
  detail::RunAfterDrawingWhenDrawn();
  // A window that is never drawn (minimised, on no screen) holds nothing up for long.
  QTimer::singleShot(2000, qApp, &detail::RunAfterDrawingNow);
}

}  // namespace fw

namespace fw::detail {

void Dispatch(const Control& control, const char* event, const std::function<void()>& fn) noexcept {
  Ref<Window> window(control.TrueWindow());  // named as it was when the event came, should the handler close it
  if (std::exception_ptr error = Runtime::Run(fn)) {
    std::string where = (window ? ClassNameOf(*window) + "." : std::string()) + control.Name() + "." + event;
    Runtime::HandleUnhandled(error, where.c_str());
  }
}

void Dispatch(const Window& window, const char* event, const std::function<void()>& fn) noexcept {
  if (std::exception_ptr error = Runtime::Run(fn)) Runtime::HandleUnhandled(error, Where(window, event).c_str());
}

}  // namespace fw::detail
