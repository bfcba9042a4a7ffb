#include "framework/Runtime.h"

#include <QApplication>
#include <QPalette>
#include <QTimer>
#include <cstdio>

#include "Seams.h"
#include "framework/Application.h"
#include "framework/Dialogs.h"
#include "framework/System.h"
#include "framework/Window.h"

namespace fw::Runtime {

namespace {

QApplication* g_app = nullptr;
CallbackRunner g_runner = nullptr;
int g_depth = 0;  // unhandled-exception handling in progress

std::exception_ptr DefaultRunner(const std::function<void()>& fn) {
  try {
    fn();
    return nullptr;
  } catch (...) {
    return std::current_exception();
  }
}

// Any exception as the framework's RuntimeException.
RuntimeException AsRuntimeException(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const RuntimeException& e) {
    return e;
  } catch (const std::exception& e) {
    return RuntimeException(std::string("Unexpected error: ") + e.what());
  } catch (...) {
    return RuntimeException("Unexpected error of unknown kind.");
  }
}

}  // namespace

void Initialise(int& argc, char** argv) {
  if (g_app || QCoreApplication::instance()) return;
  // The program speaks German and formats numbers as the user's locale says.
  g_app = new QApplication(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  // The system background of a window is the Mac's window grey, which the program's pictures are
  // drawn on.
  QPalette palette = QApplication::palette();
  palette.setColor(QPalette::Window, QColor(0xED, 0xED, 0xED));
  QApplication::setPalette(palette);
}

bool IsInitialised() { return QCoreApplication::instance() != nullptr; }

void SetCallbackRunner(CallbackRunner runner) { g_runner = runner; }

void Start(const std::function<void()>& startup) {
  Dispatch("Startup", startup);
  QTimer::singleShot(0, [] {
    if (Ref<Application> app = Application::Current()) Dispatch("App.Open", [app] { app->Event_Open(); });
  });
}

void RunEventLoop() {
  if (Application::Quitting()) return;  // quit during start-up
  QApplication::exec();
}

int Shutdown() {
  WindowList::CloseAll();
  Application::Register(nullptr);
  return detail::QuitCode();
}

void Dispatch(const char* where, const std::function<void()>& fn) noexcept {
  std::exception_ptr error;
  try {
    error = (g_runner ? g_runner : DefaultRunner)(fn);
  } catch (...) {
    error = std::current_exception();
  }
  if (error) HandleUnhandled(error, where);
}

void HandleUnhandled(std::exception_ptr error, const char* where) noexcept {
  try {
    RuntimeException e = AsRuntimeException(error);
    if (e.Where.empty()) e.Where = where ? where : "";
    Ref<Application> app = Application::Current();
    if (app && g_depth == 0) {
      ++g_depth;
      bool handled = false;
      try {
        handled = app->Event_UnhandledException(e);
      } catch (...) {
        --g_depth;
        System::DebugLog("An exception left the unhandled-exception handler; the application quits.");
        Application::Quit(1);
        return;
      }
      --g_depth;
      if (handled) return;
    }
    // The framework's own handling: say what happened and quit.
    System::DebugLog("Unhandled " + e.ClassName() + " in " + e.Where + ": " + e.Message);
    MsgBox("Ein unerwarteter Fehler ist aufgetreten (" + e.ClassName() + "). Das Programm wird beendet.");
    Application::Quit(1);
  } catch (...) {
    std::fputs("fatal: exception while handling an unhandled exception\n", stderr);
    Application::Quit(1);
  }
}

}  // namespace fw::Runtime
