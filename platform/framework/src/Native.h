// The native (Qt) side of framework objects. Private to the framework.
#pragma once

#include <QImage>
#include <QMainWindow>
#include <QPainter>
#include <QPointer>
#include <QWidget>
#include <optional>

#include "framework/Controls.h"
#include "framework/Picture.h"
#include "framework/Window.h"

namespace fw::detail {

struct PictureData {
  QImage image;                   // ARGB32, the picture's own pixels
  Ref<Picture> mask;              // greyscale mask, black opaque
  // The picture with its mask applied, cached until either changes.
  QImage Composed() const;
  mutable std::optional<QImage> composed;
  mutable unsigned composedFor = ~0u;
  unsigned generation = 0;        // bumped by every drawing into the picture or its mask
};

// Where a Graphics draws: a picture, or the painter of a widget's paint event.
struct GraphicsTarget {
  virtual ~GraphicsTarget() = default;
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  // Runs one drawing operation with a painter on the target.
  virtual void Draw(const std::function<void(QPainter&)>& op) = 0;
};

struct PictureTarget : GraphicsTarget {
  explicit PictureTarget(Picture* p) : picture(p) {}
  int Width() const override { return picture->Width(); }
  int Height() const override { return picture->Height(); }
  void Draw(const std::function<void(QPainter&)>& op) override;
  Picture* picture;
};

struct PainterTarget : GraphicsTarget {
  PainterTarget(QPainter* p, int w, int h) : painter(p), width(w), height(h) {}
  int Width() const override { return width; }
  int Height() const override { return height; }
  void Draw(const std::function<void(QPainter&)>& op) override;
  QPainter* painter;
  int width, height;
};

struct ControlNative {
  explicit ControlNative(QWidget* w) : widget(w) {}
  ~ControlNative();
  QPointer<QWidget> widget;  // null for controls without a widget (Timer)
};

class ContentWidget;

struct WindowNative {
  explicit WindowNative(Window* owner);
  ~WindowNative();
  QPointer<QMainWindow> frame;
  QPointer<QWidget> content;
  Window* owner;
  unsigned menuGeneration = ~0u;
  fw::MenuBar* shownMenuBar = nullptr;
  void RebuildMenuBar();
  void ApplyGeometry();
  void ApplyFrameLimit();
  void ApplyFlags();
};

// Widgets wait here, hidden, until their window takes them, and come back when it closes.
QWidget* Nursery();

// Maps the framework's font names to installed fonts, in pixels.
QFont FontFor(const TextStyle& style);
// A label's TextAlign or a text area's Alignment: left unless it says centre or right.
Qt::Alignment HorizontalAlignment(int textAlignment);
// The installed face that stands in for the Mac's interface faces, and whether a font name is one
// of those ("System", "Lucida Grande", "Helvetica", ...).
QString SystemFamily();
bool IsMacInterfaceFamily(const std::string& name);
QImage ToImage(const Ref<Picture>& p);

}  // namespace fw::detail
