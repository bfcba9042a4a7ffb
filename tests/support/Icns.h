// .icns files made by code, for bundles with their own icon.
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>

namespace icns {

inline void Put32(std::string& s, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) s += static_cast<char>((v >> shift) & 0xFF);
}

// An .icns file with one picture per side length, each filled with its colour: legacy RGB pictures
// ("is32" 16 px, "il32" 32 px) run-length coded as literal runs, with 8-bit masks.
inline std::string Icns(const std::map<int, uint32_t>& colourBySide) {
  std::string body;
  for (const auto& [side, rgb] : colourBySide) {
    const int pixels = side * side;
    std::string rle;
    for (int channel = 0; channel < 3; ++channel) {
      const char value = static_cast<char>((rgb >> (16 - 8 * channel)) & 0xFF);
      for (int done = 0; done < pixels; done += 128) {
        const int run = std::min(128, pixels - done);
        rle += static_cast<char>(run - 1);
        rle += std::string(run, value);
      }
    }
    body += side == 16 ? "is32" : "il32";
    Put32(body, static_cast<uint32_t>(8 + rle.size()));
    body += rle;
    body += side == 16 ? "s8mk" : "l8mk";
    Put32(body, static_cast<uint32_t>(8 + pixels));
    body += std::string(pixels, '\xFF');
  }
  std::string file = "icns";
  Put32(file, static_cast<uint32_t>(8 + body.size()));
  return file + body;
}

}  // namespace icns
