/*
 * An RGBA colour of four bytes, built from separate components or from a 0xRRGGBB number, and
 * compared member by member.
 */
#pragma once

#include <cstdint>

namespace fw {

struct Color {
  uint8_t Red = 0, Green = 0, Blue = 0, Alpha = 0;  // Alpha 0 is opaque, 255 fully transparent

  static constexpr Color RGB(int r, int g, int b, int a = 0) {
    return Color{uint8_t(r), uint8_t(g), uint8_t(b), uint8_t(a)};
  }
  // For example, 0x4C4C4C gives Red, Green and Blue of 0x4C each, with Alpha 0, which is opaque.
  static constexpr Color FromHex(uint32_t rgb) {
    return RGB(int((rgb >> 16) & 0xFF), int((rgb >> 8) & 0xFF), int(rgb & 0xFF));
  }
  constexpr bool operator==(const Color&) const = default;
};

}  // namespace fw
