/*
 * Sets up the program's updater when the application opens and hands every unhandled exception to
 * the bug reporter. InitUpdate loads the update framework from the bundle, creates the updater in
 * u and starts a background check. The "AboutUpdate" menu command reuses u for a manual check.
 */
#include "app/App.h"

#include "info/AboutWindow.h"
#include "kit/BugReporter.h"
#include "kit/NSException.h"

fw::Ref<App> App::Instance() { return fw::Cast<App>(fw::Application::Current()); }

App::App() = default;
App::~App() = default;

void App::Event_Open() {
  BugReporter::init();
  InitUpdate();
}

void App::InitUpdate() {
  try {
    // Two Parent steps climb from the executable to the folder that holds Resources.
    fw::Ref<fw::FolderItem> f =
        App::Instance()->ExecutableFile()->Parent()->Parent()->Child("Resources")->Child("Sparkle.framework");
    // On failure u stays nil.
    if (!SUUpdaterMBS::LoadFramework(f)) {
      fw::System::DebugLog("Failed to load Sparkle framework");
      return;
    }
    u = fw::New<SUUpdaterMBS>();
    u->checkForUpdatesInBackground();
  } catch (const NSExceptionMBS& e) {
    fw::MsgBox(e.Message);
  } catch (const fw::NilObjectException&) {
    fw::System::DebugLog("NilObjectException in App.InitUpdate");
  }
}

bool App::Event_UnhandledException(const fw::RuntimeException& error) {
  return BugReporter::UnhandledException(error, "");
}

bool App::AppleAbout_Action() {
  AboutWindow::Instance()->Show();
  return true;
}

bool App::AboutUpdate_Action() {
  u->checkForUpdates();
  return true;
}
