// Reads a pixel's colour straight out of an image block, independently of the image services,
// so that tests can check what a put should show.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace pixboard::testing {

// The colour of pixel (x, y) of the block: each pixel row holds four plane rows (plane 0 first)
// of ceil(width / 8) bytes, bit 7 leftmost; the bytes follow the two header words, two to a
// word, the earlier in the low half. Bytes beyond the array read as 0.
inline int blockPixel(std::span<const std::int16_t> block, int x, int y) {
  const int bytesPerPlaneRow = (block[0] + 7) / 8;
  int colour = 0;
  for (int plane = 0; plane < 4; ++plane) {
    const std::size_t byteIndex =
        static_cast<std::size_t>((4 * y + plane) * bytesPerPlaneRow + x / 8);
    const std::size_t wordIndex = 2 + byteIndex / 2;
    if (wordIndex >= block.size()) {
      continue;
    }
    const auto word = static_cast<std::uint16_t>(block[wordIndex]);
    const int byte = byteIndex % 2 == 0 ? word & 0xFF : word >> 8;
    colour |= ((byte >> (7 - x % 8)) & 1) << plane;
  }
  return colour;
}

}  // namespace pixboard::testing
