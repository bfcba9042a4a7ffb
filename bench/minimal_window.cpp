// The yardstick: a minimal Qt Widgets program that opens one window and quits when idle.
#include <QApplication>
#include <QTimer>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  window.setWindowTitle(QStringLiteral("Minimal"));
  window.resize(640, 477);
  window.show();
  QTimer::singleShot(0, &app, &QApplication::quit);
  return app.exec();
}
