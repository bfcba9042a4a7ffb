/*
 * Keeps each picture as an ARGB32 image, with an optional mask picture. Composed folds the mask
 * into the alpha channel and caches the result, keyed by the generation counters of both pictures.
 * Graphics draws through a target. PictureTarget paints into a picture's image and bumps its
 * generation, so cached compositions are rebuilt. PainterTarget draws on a painter the caller
 * already holds. Framework colours store transparency in Alpha, which is 255 minus Qt's alpha.
 */
#include "framework/Picture.h"

#include <QFileInfo>
#include <QImageReader>
#include <QSysInfo>
#include <png.h>

#include <cstdio>

#include "Native.h"

namespace fw {

namespace detail {

QImage PictureData::Composed() const {
  // The mask adds its generation times 7919 plus 1, so a mask at generation 0 still changes the
  // key. For example, generation 3 with no mask gives key 3, while generation 3 with a mask at
  // generation 0 gives key 4.
  unsigned key = generation + (mask ? mask->Data().generation * 7919u + 1u : 0u);
  if (composed && composedFor == key) return *composed;
  QImage out = image.convertToFormat(QImage::Format_ARGB32);
  if (mask) {
    const QImage& m = mask->Data().image;
    // The loops stop at the smaller of the two sizes, so pixels beyond the mask keep their own
    // alpha.
    for (int y = 0; y < out.height() && y < m.height(); ++y) {
      auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
      const auto* mrow = reinterpret_cast<const QRgb*>(m.constScanLine(y));
      for (int x = 0; x < out.width() && x < m.width(); ++x) {
        // A black mask pixel leaves the picture opaque and a white one makes it clear. For
        // example, gray 128 gives opacity 127, and a pixel with alpha 255 becomes 255*127/255 =
        // 127.
        int opacity = 255 - qGray(mrow[x]);
        row[x] = qRgba(qRed(row[x]), qGreen(row[x]), qBlue(row[x]), qAlpha(row[x]) * opacity / 255);
      }
    }
  }
  composed = out;
  composedFor = key;
  return out;
}

void PictureTarget::Draw(const std::function<void(QPainter&)>& op) {
  QPainter painter(&picture->Data().image);
  op(painter);
  painter.end();
  // The generation is raised after the painter has ended. This changes the cache key of this
  // picture and of any picture that uses it as a mask.
  ++picture->Data().generation;
}

void PainterTarget::Draw(const std::function<void(QPainter&)>& op) {
  painter->save();
  op(*painter);
  // Save and restore keep the pen and brush set by op from leaking into the caller's painter.
  painter->restore();
}

QImage ToImage(const Ref<Picture>& p) { return p ? p->Data().Composed() : QImage(); }

}  // namespace detail

Picture::Picture(int width, int height) : data_(std::make_unique<detail::PictureData>()) {
  // Negative sizes are clamped to 0, which gives an empty image.
  data_->image = QImage(std::max(0, width), std::max(0, height), QImage::Format_ARGB32);
  data_->image.fill(Qt::white);
}

Picture::~Picture() = default;

namespace {

// PNG files are read with libpng directly: asking the image reader would load every image-format
// plug-in installed, a cost paid at start-up for nothing.
QImage ReadPNG(const std::string& nativePath) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, nativePath.c_str())) return {};
  png.format = PNG_FORMAT_BGRA;  // the byte order of QImage::Format_ARGB32 on little-endian machines
  // Zero or oversized dimensions are refused before any pixel memory is allocated.
  if (png.width == 0 || png.height == 0 || png.width > 16384 || png.height > 16384) {
    png_image_free(&png);
    return {};
  }
  QImage image(static_cast<int>(png.width), static_cast<int>(png.height), QImage::Format_ARGB32);
  if (image.isNull() ||
      !png_image_finish_read(&png, nullptr, image.bits(), static_cast<png_int_32>(image.bytesPerLine()), nullptr)) {
    png_image_free(&png);
    return {};
  }
  return image;
}

bool IsPNG(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  unsigned char signature[8] = {};
  // A file shorter than eight bytes, or one with a different signature, is not treated as PNG, and
  // QImageReader reads it instead.
  bool png = std::fread(signature, 1, sizeof signature, f) == sizeof signature && png_sig_cmp(signature, 0, 8) == 0;
  std::fclose(f);
  return png;
}

}  // namespace

Ref<Picture> Picture::FromFile(const std::string& nativePath) {
  QImage image;
  // PNG_FORMAT_BGRA matches ARGB32 only on little-endian machines, so big-endian machines always
  // use QImageReader.
  if (QSysInfo::ByteOrder == QSysInfo::LittleEndian && IsPNG(nativePath)) {
    image = ReadPNG(nativePath);
  } else {
    QImageReader reader(QString::fromStdString(nativePath));
    image = reader.read();
  }
  if (image.isNull()) return nullptr;
  Ref<Picture> p = New<Picture>(0, 0);
  p->data_->image = image.convertToFormat(QImage::Format_ARGB32);
  // File names may come decomposed ("u" and a combining diaeresis): the name is composed.
  const QString name = QFileInfo(QString::fromStdString(nativePath)).completeBaseName();
  p->name_ = name.normalized(QString::NormalizationForm_C).toStdString();
  return p;
}

int Picture::Width() const { return data_->image.width(); }
int Picture::Height() const { return data_->image.height(); }
bool Picture::HasMask() const { return static_cast<bool>(data_->mask); }

Ref<Picture> Picture::Mask(bool create) {
  if (!data_->mask && create) {
    data_->mask = New<Picture>(Width(), Height());
    // The new mask has the picture's size and is black, which means fully opaque.
    data_->mask->data_->image.fill(Qt::black);
  }
  return data_->mask;
}

Ref<Graphics> Picture::Graphics() { return New<fw::Graphics>(std::make_unique<detail::PictureTarget>(this)); }

Color Picture::PixelAt(int x, int y) const {
  if (x < 0 || y < 0 || x >= Width() || y >= Height())
    throw OutOfBoundsException("The pixel " + std::to_string(x) + "," + std::to_string(y) + " lies outside the picture.");
  QRgb c = data_->Composed().pixel(x, y);
  // Qt's alpha is turned into framework transparency here. For example, Qt alpha 255 gives Alpha
  // 0.
  return Color::RGB(qRed(c), qGreen(c), qBlue(c), 255 - qAlpha(c));
}

Graphics::Graphics(std::unique_ptr<detail::GraphicsTarget> target) : target_(std::move(target)) {}
Graphics::~Graphics() = default;

int Graphics::Width() const { return target_->Width(); }
int Graphics::Height() const { return target_->Height(); }

namespace {
QColor Q(const Color& c) { return QColor(c.Red, c.Green, c.Blue, 255 - c.Alpha); }
}  // namespace

void Graphics::FillRect(int x, int y, int width, int height) {
  QColor c = Q(ForeColor);
  // Capturing by reference works because every target shown calls op before Draw returns.
  target_->Draw([&](QPainter& p) { p.fillRect(QRect(x, y, width, height), c); });
}

void Graphics::DrawRect(int x, int y, int width, int height) {
  QColor c = Q(ForeColor);
  target_->Draw([&](QPainter& p) {
    p.setPen(c);
    p.setBrush(Qt::NoBrush);
    // The width and height are reduced by one because a one-pixel pen in Qt draws one pixel past
    // the rectangle. A 10 by 10 call therefore covers x through x+9.
    p.drawRect(QRect(x, y, width - 1, height - 1));
  });
}

void Graphics::DrawLine(int x1, int y1, int x2, int y2) {
  QColor c = Q(ForeColor);
  target_->Draw([&](QPainter& p) {
    p.setPen(c);
    p.drawLine(x1, y1, x2, y2);
  });
}

void Graphics::DrawPicture(const Ref<Picture>& picture, int x, int y) {
  if (!picture) return;
  // The composed image is drawn, so the picture's mask applies.
  QImage image = detail::ToImage(picture);
  target_->Draw([&](QPainter& p) { p.drawImage(x, y, image); });
}

}  // namespace fw
