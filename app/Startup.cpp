/*
 * Drives start-up and shutdown. Main sets German framework messages and installs RunCallback, so
 * the runtime gets each callback's exception as a value. It then starts Startup and runs the event
 * loop. Startup loads the bundle's plug-ins and binds the kit operations, registers the App with
 * its menu bar, wires the two menu handlers and opens the main window. After the loop ends, main
 * calls ReleaseModuleHolders.
 */
#include "app/Startup.h"

#include "app/App.h"
#include "app/MenuBar1.h"
#include "checks/MainWindow.h"
#include "framework/Messages.h"
#include "framework/Runtime.h"
#include "info/Impressum.h"
#include "kit/Binding.h"
#include "kit/Declarations.h"

using fw::Ref;

namespace {

// Runs one framework callback; answers the exception it raised, or nil.
std::exception_ptr RunCallback(const std::function<void()>& callback) {
  try {
    callback();
    return nullptr;
  } catch (...) {
    // catch (...) also captures exceptions not derived from std::exception, so none escapes into
    // the framework's callback.
    return std::current_exception();
  }
}

}  // namespace

const std::vector<std::string>& ProgramKitOperations() {
  // Built once on first use. The benchmarks bind this same list, so they bind exactly what the
  // program binds.
  static const std::vector<std::string> operations = {
      kit::decl::kCPUSpeed.text,
      kit::decl::kPhysicalRAM.text,
      kit::decl::kMacVRAMSize.text,
      kit::decl::kMacModel.text,
      kit::decl::kVolumeSizeKB.text,
      kit::decl::kVolumeFreeSizeKB.text,
      kit::decl::kSystemControlNameToMIB.text,
      kit::decl::kSystemControl.text,
      kit::decl::kOpenCLAllDevices.text,
      kit::decl::kFindApplicationForInfo.text,
      kit::decl::kNewCFURLMBSFile.text,
      kit::decl::kCreateBundleFromURL.text,
      kit::decl::kCreateBundleFromFile.text,
      kit::decl::kBundleIdentifier.text,
      kit::decl::kBundleExecutableFile.text,
      kit::decl::kStringStr.text,
      kit::decl::kURLFile.text,
      kit::decl::kUnixpath.text,
      kit::decl::kDisplayPath.text,
      kit::decl::kIcon.text,
      kit::decl::kSelectFile.text,
      kit::decl::kUpdaterLoadFramework.text,
      kit::decl::kUpdaterConstructor.text,
      kit::decl::kUpdaterCheckInBackground.text,
      kit::decl::kUpdaterCheck.text,
      kit::decl::kBugReporterInit.text,
      kit::decl::kBugReporterUnhandledException.text,
  };
  return operations;
}

void BindKitOperations() {
  // PlugIns sits beside the executable's folder, two Parent steps up.
  Ref<fw::FolderItem> plugIns = fw::ExecutableFile()->Parent()->Parent()->Child("PlugIns");
  kit::LoadPlugIns(plugIns->NativePath());
  // The plug-ins are loaded before the operations are bound.
  kit::BindAll(ProgramKitOperations());
}

void UseGermanFrameworkMessages() {
  fw::SetMessages({.unhandledException = "Ein unerwarteter Fehler ist aufgetreten (%1): %2\n\nDas Programm wird beendet.",
                   .noSuchRow = "Die Liste hat keine Zeile %1.",
                   .noSuchColumn = "Die Liste hat keine Spalte %1."});
}

void Main() {
  // Set before the runtime starts, so even messages raised during Startup come out in German.
  UseGermanFrameworkMessages();
  fw::Runtime::SetCallbackRunner(&RunCallback);
  fw::Runtime::Start(&Startup);
  fw::Runtime::RunEventLoop();
}

void Startup() {
  BindKitOperations();
  InitFileTypes();
  // Must run before ApplicationAddMenuHandlers, which reaches the app through App::Instance and
  // the registered application.
  NewAppInstance();
  ApplicationAddMenuHandlers();
  MakeDefaultView();
}

void InitFileTypes() {
  // The program declares no document file types.
}

void NewAppInstance() {
  Ref<App> app = fw::New<App>();
  app->Constructor();
  // The menu bar is attached before registration.
  app->MenuBar = MenuBar1::Instance();
  fw::Application::Register(app);
}

void ApplicationAddMenuHandlers() {
  Ref<App> app = App::Instance();
  // Each handler fetches the registered App when it runs, instead of capturing app.
  app->AddMenuHandler("AppleAbout", [] { return App::Instance()->AppleAbout_Action(); });
  app->AddMenuHandler("AboutUpdate", [] { return App::Instance()->AboutUpdate_Action(); });
}

void MakeDefaultView() {
  Ref<MainWindow> w = MainWindow::Instance();
  (void)w;  // the framework keeps the open window; our reference goes at once
}

void ReleaseModuleHolders() {
  ReleaseImpressum();
  MenuBar1::ReleaseInstance();
}
