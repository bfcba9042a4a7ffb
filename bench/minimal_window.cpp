// The yardstick: a minimal Qt Widgets program that opens one window and quits once it has been
// drawn, as the program does under FW_QUIT_WHEN_IDLE.
#include <QApplication>
#include <QTimer>
#include <QWidget>

class Window : public QWidget {
 protected:
  void paintEvent(QPaintEvent* e) override {
    QWidget::paintEvent(e);
    QTimer::singleShot(0, qApp, &QApplication::quit);
  }
};

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  Window window;
  window.setWindowTitle(QStringLiteral("Minimal"));
  window.resize(640, 477);
  window.show();
  return app.exec();
}
