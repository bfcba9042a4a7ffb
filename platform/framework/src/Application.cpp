/*
 * Keeps the process's one application object, finds the running executable and its bundle's
 * Info.plist, and routes menu commands. DoMenuCommand offers an item to the front window's focused
 * control, then the front window, then the application, and only then to the framework's own
 * closing and quitting. Quitting is one-shot: the first Quit stores its exit code and ends the Qt
 * event loop, and later calls change nothing until ResetQuit clears that state.
 */
#include "framework/Application.h"

#include <QCoreApplication>
#include <filesystem>
#include <system_error>

#include "Internal.h"
#include "Native.h"
#include "Seams.h"
#include "framework/FolderItem.h"
#include "framework/Window.h"
#include "machine/Machine.h"

namespace fw {

namespace {
Ref<Application>& Registered() {
  // A function-local static is built on first use, so registering works whatever the order in
  // which globals are initialised.
  static Ref<Application> app;
  return app;
}
bool g_quitting = false;
int g_exitCode = 0;
}  // namespace

Application::Application() {
  // Setting the application's menu bar rebuilds the native menu bar of every open window.
  MenuBar.OnSet([](const Ref<fw::MenuBar>&) {
    for (const auto& w : WindowList::All()) w->Native().RebuildMenuBar();
  });
}

Application::~Application() = default;

Ref<FolderItem> Application::ExecutableFile() const { return fw::ExecutableFile(); }

Ref<FolderItem> ExecutableFile() {
  // A path set through the testing seam comes before anything the system reports.
  if (auto path = seams::ExecutableOverride()) return FolderItem::FromNativePath(*path);
  if (!QCoreApplication::instance()) {
    // Before the native application (work started ahead of it), the system names the executable.
    std::error_code ec;
    // On failure read_symlink sets ec and returns an empty path instead of throwing.
    return FolderItem::FromNativePath(std::filesystem::read_symlink("/proc/self/exe", ec).string());
  }
  QString path = QCoreApplication::applicationFilePath();
  if (path.isEmpty()) return nullptr;
  return FolderItem::FromNativePath(path.toStdString());
}


Ref<FolderItem> GetApplicationBundleResources() {
  // For /x/App/Contents/MacOS/prog this answers /x/App/Contents/Resources.
  return ExecutableFile()->Parent()->Parent()->Child("Resources");
}

std::string BundleInfoString(const std::string& key) {
  Ref<FolderItem> executable = ExecutableFile();
  // Each step stops at the first nil, so a missing executable, folder or plist gives the empty
  // text.
  Ref<FolderItem> folder = executable ? executable->Parent() : nullptr;
  Ref<FolderItem> contents = folder ? folder->Parent() : nullptr;
  Ref<FolderItem> plist = contents ? contents->Child("Info.plist") : nullptr;
  if (!plist) return {};
  const auto info = machine::InfoPlist::Read(plist->NativePath());
  return info ? info->String(key).value_or(std::string()) : std::string();
}

std::string detail::ProgramName() {
  // The bundle's name comes first, then the executable's file name, then the empty text.
  if (std::string name = BundleInfoString("CFBundleName"); !name.empty()) return name;
  Ref<FolderItem> executable = ExecutableFile();
  return executable ? executable->Name() : std::string();
}

void Application::AddMenuHandler(const std::string& itemName, std::function<bool()> handler) {
  menuHandlers_.Add(itemName, std::move(handler));
}

bool Application::HandleMenuCommand(const std::string& itemName) { return menuHandlers_.Handle(itemName); }

void Application::Quit(int exitCode) {
  // A second call keeps the first exit code.
  if (g_quitting) return;
  g_quitting = true;
  g_exitCode = exitCode;
  QCoreApplication::exit(exitCode);
}

bool Application::Quitting() { return g_quitting; }

Ref<Application> Application::Current() { return Registered(); }
void Application::Register(const Ref<Application>& app) { Registered() = app; }

namespace detail {
int QuitCode() { return g_exitCode; }
void ResetQuit() {
  g_quitting = false;
  g_exitCode = 0;
}
}  // namespace detail

bool DoMenuCommand(const std::string& itemName) {
  Ref<Window> front = WindowList::Front();
  if (front) {
    for (int i = 0; i < front->ControlCount(); ++i) {
      Ref<Control> c = front->ControlAt(i);
      // Only a control holding focus itself, or containing the focused widget, is asked; the first
      // one that takes the item ends the search.
      if (c->HasFocus() && c->HandleMenuCommand(itemName)) return true;
    }
    if (front->HandleMenuCommand(itemName)) return true;
  }
  Ref<Application> app = Application::Current();
  if (app && app->HandleMenuCommand(itemName)) return true;
  // Nobody took it: the framework's own items. "FileClose" closes the front window, as its close
  // box would.
  if (itemName == "FileClose" && front) {
    front->Close();
    return true;
  }
  // The front window's own bar is consulted when it has one, otherwise the application's.
  Ref<fw::MenuBar> bar = front && front->MenuBar.Get() ? front->MenuBar.Get() : (app ? app->MenuBar.Get() : nullptr);
  if (bar) {
    if (Ref<MenuItem> item = bar->Lookup(itemName); item && TryCast<QuitMenuItem>(item)) {
      Application::Quit(0);
      return true;
    }
  }
  return false;
}

}  // namespace fw
