// A second yardstick: a minimal Qt Widgets window that shows what every real window shows, a menu
// bar and a line of text (so fonts are loaded), and quits when idle.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QTimer>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QMainWindow window;
  window.menuBar()->addMenu(QStringLiteral("Ablage"))->addAction(QStringLiteral("Schließen"));
  window.setCentralWidget(new QLabel(QStringLiteral("Wendrik")));
  window.resize(640, 477);
  window.show();
  QTimer::singleShot(0, &app, &QApplication::quit);
  return app.exec();
}
