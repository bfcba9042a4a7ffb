#include "checks/MainWindow.h"

#include "app/MenuBar1.h"

void MainWindow::Layout() {
  MenuBar = MenuBar1::Instance();
  Title = "Wendrik";
  Width = 640;
  Height = 477;
  MinWidth = 640;
  MinHeight = 400;
  MaxWidth = 32000;
  MaxHeight = 32000;
  Frame = 0;
  Placement = 0;
  Composite = false;
  HasBackColor = false;
  BackColor = fw::Color::FromHex(0xFFFFFF);
  Visible = true;
  FullScreen = false;
  MenuBarVisible = true;
  CloseButton = true;
  Resizeable = false;
  LiveResize = true;
  MaximizeButton = false;
  MinimizeButton = true;
  MacProcID = 0;
}

void MainWindow::AddMenuHandlers() {
  fw::Ref<MainWindow> self = fw::Cast<MainWindow>(fw::Ref<fw::Window>(this));
  AddMenuHandler("FileClose", [w = self.Get()] { return w->FileClose_Action(); });
}

bool MainWindow::FileClose_Action() {
  fw::Application::Quit(0);
  return true;
}

void MainWindow::Event_Close() { fw::Application::Quit(0); }

void MainWindow::CreateControls() {
  CreateControls0();
  CreateControls1();
}

void MainWindow::CreateControls0() {}

void MainWindow::CreateControls1() {}
