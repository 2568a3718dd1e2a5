// The chunks of a PNG file's bytes, for tests of what a writer puts beside the pixels.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pixboard::testing {

// The body of the first chunk of `type` ("pHYs", "tRNS"), if the PNG has one.
inline std::optional<std::string> pngChunk(std::string_view png, std::string_view type) {
  std::size_t at = 8;  // past the signature
  while (at + 8 <= png.size()) {
    std::uint32_t length = 0;
    for (int i = 0; i < 4; ++i) {
      length = length << 8 | static_cast<std::uint8_t>(png[at + i]);
    }
    if (png.substr(at + 4, 4) == type) {
      return std::string(png.substr(at + 8, length));
    }
    at += 12 + length;
  }
  return std::nullopt;
}

// The pHYs body of a screen-shaped PNG: 48 pixels a unit across, 35 down, the unit unknown.
inline const std::string screenShapedPixels = std::string("\0\0\0\x30\0\0\0\x23\0", 9);

}  // namespace pixboard::testing
