#pragma once

#include "framework/Framework.h"
#include "kit/Updater.h"

// The application object: update check, the application-menu commands, and the hand-over of
// every unhandled exception to the error reporter.
class App : public fw::Application {
 public:
  // The registered application object, cast to App.
  static fw::Ref<App> Instance();

  App();
  ~App() override;
  void Constructor() {}

  void Event_Open() override;
  bool Event_UnhandledException(const fw::RuntimeException& error) override;
  bool AppleAbout_Action();
  bool AboutUpdate_Action();

 private:
  void InitUpdate();

  // The updater: nil until InitUpdate has loaded the update framework.
  fw::Ref<SUUpdaterMBS> u;
};
