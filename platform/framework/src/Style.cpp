#include "Style.h"

#include <QApplication>
#include <QIconEngine>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QProxyStyle>
#include <QTranslator>
#include <QWidget>

namespace fw::detail {

namespace {

// An icon of the style's, fetched from the style when it is first drawn or measured. Every menu bar
// asks for the picture of its overflow button when it is made, and reading that picture makes Qt's
// image reader load each installed image-format plug-in: milliseconds and more than a megabyte at
// start-up, for a button that shows only when the menus do not fit.
class StyleIconEngine final : public QIconEngine {
 public:
  StyleIconEngine(QStyle* style, QStyle::StandardPixmap which, QWidget* widget)
      : style_(style), which_(which), widget_(widget) {}

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    Icon().paint(painter, rect, Qt::AlignCenter, mode, state);
  }
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return Icon().pixmap(size, mode, state);
  }
  QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
    return Icon().pixmap(size, scale, mode, state);
  }
  QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return Icon().actualSize(size, mode, state);
  }
  QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
    return Icon().availableSizes(mode, state);
  }
  bool isNull() override { return !style_ && icon_.isNull(); }
  QIconEngine* clone() const override {
    auto* copy = new StyleIconEngine(style_, which_, widget_);
    copy->icon_ = icon_;
    return copy;
  }

 private:
  QIcon& Icon() {
    if (style_) {
      icon_ = style_->standardIcon(which_, nullptr, widget_);
      style_ = nullptr;
    }
    return icon_;
  }

  QPointer<QStyle> style_;  // until the icon is fetched
  QStyle::StandardPixmap which_;
  QPointer<QWidget> widget_;
  QIcon icon_;
};

// The style Qt chooses (the desktop's, or the one the user names), unchanged but for the time its
// overflow icons are read.
class Style final : public QProxyStyle {
 public:
  QIcon standardIcon(StandardPixmap which, const QStyleOption* option, const QWidget* widget) const override {
    if (!option && (which == SP_ToolBarHorizontalExtensionButton || which == SP_ToolBarVerticalExtensionButton))
      return QIcon(new StyleIconEngine(baseStyle(), which, const_cast<QWidget*>(widget)));
    return QProxyStyle::standardIcon(which, option, widget);
  }
};

}  // namespace

void InstallStyle() { QApplication::setStyle(new Style); }

void InstallGermanTexts() {
  const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  for (const char* catalogue : {"qtbase", "qtwebengine"}) {
    auto* translator = new QTranslator(QCoreApplication::instance());
    // A catalogue that is not installed leaves Qt's English texts.
    if (translator->load(QLocale(QLocale::German, QLocale::Germany), QLatin1String(catalogue), QStringLiteral("_"), folder))
      QCoreApplication::installTranslator(translator);
    else
      delete translator;
  }
}

}  // namespace fw::detail
