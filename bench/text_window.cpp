// A second yardstick: a minimal Qt Widgets window that shows what every real window shows, a menu
// bar and a line of text (so fonts are loaded), and quits once it has been drawn.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QTimer>

class Window : public QMainWindow {
 protected:
  void paintEvent(QPaintEvent* e) override {
    QMainWindow::paintEvent(e);
    QTimer::singleShot(0, qApp, &QApplication::quit);
  }
};

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  Window window;
  window.menuBar()->addMenu(QStringLiteral("Ablage"))->addAction(QStringLiteral("Schließen"));
  window.setCentralWidget(new QLabel(QStringLiteral("Wendrik")));
  window.resize(640, 477);
  window.show();
  return app.exec();
}
