#include "framework/Desktop.h"

#include <QApplication>
#include <QBuffer>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QIcon>
#include <QImageReader>
#include <QPainter>
#include <QStyle>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

#include "Internal.h"
#include "Native.h"
#include "PrivateHome.h"
#include "Seams.h"

namespace fw::Desktop {

namespace {

Ref<Picture> FromImage(const QImage& image, int size) {
  if (image.isNull()) return nullptr;
  Ref<Picture> picture = New<Picture>(0, 0);
  QImage scaled = image.size() == QSize(size, size)
                      ? image
                      : image.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  // A picture that is not square sits centred on a transparent square.
  QImage square(size, size, QImage::Format_ARGB32);
  square.fill(Qt::transparent);
  QPainter painter(&square);
  painter.drawImage((size - scaled.width()) / 2, (size - scaled.height()) / 2, scaled);
  painter.end();
  picture->Data().image = square;
  return picture;
}

int ClampSize(int size) { return std::clamp(size, 1, 1024); }

struct ThemeNames {
  const char* names[2];
  QStyle::StandardPixmap standard;
};

ThemeNames NamesFor(IconKind kind) {
  switch (kind) {
    case IconKind::Folder: return {{"folder", nullptr}, QStyle::SP_DirIcon};
    case IconKind::Application: return {{"application-x-executable", "applications-other"}, QStyle::SP_DesktopIcon};
    case IconKind::Package: return {{"package-x-generic", "application-x-archive"}, QStyle::SP_DirIcon};
    case IconKind::Link: return {{"inode-symlink", "emblem-symbolic-link"}, QStyle::SP_FileLinkIcon};
    case IconKind::Document: break;
  }
  return {{"text-x-generic", "application-octet-stream"}, QStyle::SP_FileIcon};
}

// The file manager has this long to answer before the folder opens instead; the caller waits.
constexpr int kShowItemsTimeoutMs = 3000;

// One call: the bus answers at once when no one owns the name or can be started for it, and the
// timeout covers both a file manager and a bus that do not answer.
bool ShowItemsOverDBus(const std::string& url) {
  static const QString kService = QStringLiteral("org.freedesktop.FileManager1");
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return false;
  QDBusMessage call = QDBusMessage::createMethodCall(kService, QStringLiteral("/org/freedesktop/FileManager1"),
                                                     kService, QStringLiteral("ShowItems"));
  call << QStringList{QString::fromLatin1(url.c_str())} << QString();
  return bus.call(call, QDBus::Block, kShowItemsTimeoutMs).type() == QDBusMessage::ReplyMessage;
}

}  // namespace

}  // namespace fw::Desktop

namespace fw::detail {

// Starts xdg-open with one argument, bytes unchanged, in the user's environment (their own home,
// whatever the web engine uses); it is reaped when it ends.
bool OpenWithXdgOpen(const std::string& target) {
  std::string program = "xdg-open", argument = target;
  char* argv[] = {program.data(), argument.data(), nullptr};
  std::vector<std::string> env = UserEnvironment();
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, envp.data()) != 0) return false;
  std::thread([pid] {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return true;
}

}  // namespace fw::detail

namespace fw::Desktop {

Ref<Picture> ThemeIcon(IconKind kind, int size) {
  size = ClampSize(size);
  const ThemeNames names = NamesFor(kind);
  for (const char* name : names.names) {
    if (!name) continue;
    QIcon icon = QIcon::fromTheme(QString::fromLatin1(name));
    if (!icon.isNull())
      if (Ref<Picture> picture = FromImage(icon.pixmap(size, size).toImage(), size)) return picture;
  }
  if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
    if (Ref<Picture> picture = FromImage(app->style()->standardIcon(names.standard).pixmap(size, size).toImage(), size))
      return picture;
  Ref<Picture> plain = New<Picture>(size, size);
  plain->Data().image.fill(QColor(0x80, 0x80, 0x80));
  return plain;
}

Ref<Picture> IconFromFile(const std::string& nativePath, int size) {
  size = ClampSize(size);
  seams::PictureRead(nativePath);
  // Read here, not by name: a path whose bytes are no UTF-8 has no QString that names it.
  constexpr std::uintmax_t kMaxIconBytes = 32 * 1024 * 1024;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(nativePath, ec) || std::filesystem::file_size(nativePath, ec) > kMaxIconBytes)
    return nullptr;
  std::ifstream in(nativePath, std::ios::binary);
  const QByteArray bytes = QByteArray::fromStdString(
      std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
  QBuffer buffer;
  buffer.setData(bytes);
  QImageReader reader(&buffer);
  // Sizes are known without decoding where the format says them; otherwise each picture is read.
  constexpr int kMaxPictures = 32;
  const int count = std::clamp(reader.imageCount(), 1, kMaxPictures);
  QImage best;
  int bestIndex = -1, bestWidth = 0;
  for (int i = 0; i < count; ++i) {
    if (i > 0 && !reader.jumpToImage(i)) break;
    QSize known = reader.size();
    QImage read;
    if (!known.isValid()) {
      read = reader.read();
      if (read.isNull()) continue;
      known = read.size();
    }
    const int width = known.width();
    const bool better = bestIndex < 0 || (bestWidth < size ? width > bestWidth : (width >= size && width < bestWidth));
    if (better) {
      bestIndex = i;
      bestWidth = width;
      best = read;
    }
  }
  if (bestIndex < 0) return nullptr;
  if (best.isNull()) {
    QBuffer again;
    again.setData(bytes);
    QImageReader chosen(&again);
    if (bestIndex > 0) chosen.jumpToImage(bestIndex);
    best = chosen.read();
  }
  return FromImage(best.convertToFormat(QImage::Format_ARGB32), size);
}

bool RevealInFileManager(const FolderItem& item) {
  if (seams::RevealRecorded(item.NativePath())) return true;
  if (ShowItemsOverDBus(detail::FileURL(item.NativePath(), false))) return true;
  std::string folder = std::filesystem::path(item.NativePath()).parent_path().string();
  return detail::OpenWithXdgOpen(folder.empty() ? item.NativePath() : folder);
}

}  // namespace fw::Desktop
