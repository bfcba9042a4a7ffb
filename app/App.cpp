#include "app/App.h"

fw::Ref<App> App::Instance() { return fw::Cast<App>(fw::Application::Current()); }

App::App() = default;
App::~App() = default;

void App::Event_Open() { InitUpdate(); }

void App::InitUpdate() {}

bool App::Event_UnhandledException(const fw::RuntimeException&) { return false; }

bool App::AppleAbout_Action() { return true; }

bool App::AboutUpdate_Action() { return true; }
