// A stand-in for the desktop's file manager on the session bus: it owns
// org.freedesktop.FileManager1, writes down what ShowItems received and answers it, or, with
// "--silent", never answers. It runs as its own process so that a caller blocked on the call is not
// the one who has to answer it.
//
//   fake_file_manager [--silent] RECORD
//
// RECORD gets one line per URI, then a line with the startup id; it is whole when it appears. The
// program prints "ready" once it owns the name.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QFile>
#include <QSaveFile>

#include <cstdio>

namespace {

const QString kName = QStringLiteral("org.freedesktop.FileManager1");

class FileManager : public QDBusVirtualObject {
 public:
  FileManager(QString record, bool silent) : record_(std::move(record)), silent_(silent) {}

  QString introspect(const QString&) const override { return {}; }

  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
    if (message.interface() != kName || message.member() != QStringLiteral("ShowItems")) return false;
    const QList<QVariant> args = message.arguments();
    QByteArray lines;
    if (args.size() == 2) {
      for (const QString& uri : args[0].toStringList()) lines += uri.toUtf8() + '\n';
      lines += args[1].toString().toUtf8() + '\n';
    }
    QSaveFile out(record_);
    if (out.open(QIODevice::WriteOnly)) {
      out.write(lines);
      out.commit();
    }
    if (!silent_) connection.send(message.createReply());
    return true;
  }

 private:
  QString record_;
  bool silent_;
};

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QStringList args = app.arguments().mid(1);
  const bool silent = args.removeAll(QStringLiteral("--silent")) > 0;
  if (args.size() != 1) {
    std::fprintf(stderr, "usage: fake_file_manager [--silent] RECORD\n");
    return 2;
  }
  QDBusConnection bus = QDBusConnection::sessionBus();
  FileManager manager(args[0], silent);
  if (!bus.registerVirtualObject(QStringLiteral("/org/freedesktop/FileManager1"), &manager) ||
      !bus.registerService(kName)) {
    std::fprintf(stderr, "fake_file_manager: %s\n", qPrintable(bus.lastError().message()));
    return 1;
  }
  std::printf("ready\n");
  std::fflush(stdout);
  return app.exec();
}
