#include "checks/MainWindow.h"

void MainWindow::Event_Open() { Test(); }

void MainWindow::Test() {}
