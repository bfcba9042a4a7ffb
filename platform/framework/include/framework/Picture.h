// Pictures and drawing.
//
// Mask convention: a picture's mask is a greyscale picture of the same size. Black is fully
// opaque, white fully transparent, a grey in between is partly opaque (opacity = 1 - grey/255).
// A mask made by Mask(true) starts black, so a picture whose mask is never drawn stays opaque.
#pragma once

#include <memory>
#include <string>

#include "framework/Color.h"
#include "framework/Object.h"
#include "framework/Property.h"

namespace fw {

namespace detail {
struct PictureData;
struct GraphicsTarget;
}  // namespace detail

class Graphics;

class Picture : public Object {
 public:
  Picture(int width, int height);
  ~Picture() override;

  // Reads a PNG, JPEG, ICNS or other picture file; nil when it cannot be read.
  static Ref<Picture> FromFile(const std::string& nativePath);

  int Width() const;
  int Height() const;
  // The name of the file the picture was read from, without its extension ("Banner_Logo"); empty
  // for a picture made in code.
  const std::string& Name() const noexcept { return name_; }
  // The picture's mask; with create True one is made (black, opaque) when there is none yet.
  Ref<Picture> Mask(bool create = true);
  bool HasMask() const;
  Ref<fw::Graphics> Graphics();

  // The colour of one pixel, with the mask applied (Alpha 255 where the mask is white).
  Color PixelAt(int x, int y) const;

  detail::PictureData& Data() const { return *data_; }

 private:
  std::unique_ptr<detail::PictureData> data_;
  std::string name_;
};

class Graphics : public Object {
 public:
  explicit Graphics(std::unique_ptr<detail::GraphicsTarget> target);
  ~Graphics() override;

  Property<Color> ForeColor;

  int Width() const;
  int Height() const;
  void FillRect(int x, int y, int width, int height);
  void DrawRect(int x, int y, int width, int height);
  void DrawLine(int x1, int y1, int x2, int y2);
  // Draws the picture whole at its own size, with its mask; a nil picture draws nothing.
  void DrawPicture(const Ref<Picture>& picture, int x, int y);

 private:
  std::unique_ptr<detail::GraphicsTarget> target_;
};

}  // namespace fw
