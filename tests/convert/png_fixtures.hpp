// PNG files of every colour type and depth, made with libpng for the converter's tests, and
// the pictures they show.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/drawing_text.hpp"

namespace pixboard::testing {

// libpng's colour types, by name.
enum class PngColour { grey = 0, rgb = 2, palette = 3, greyAlpha = 4, rgba = 6 };

struct PngFixture {
  int width = 42;
  int height = 30;
  PngColour colour = PngColour::rgb;
  int bitDepth = 8;
  // The samples of pixel (x, y), one per channel, each at most 2^bitDepth - 1 (for a palette
  // image: the index).
  std::function<std::vector<std::uint16_t>(int x, int y)> samples;
  std::vector<std::uint32_t> palette;      // 0xRRGGBB, for palette images
  std::vector<std::uint8_t> paletteAlpha;  // a tRNS chunk, when given
};

using SampleFunction = std::function<std::vector<std::uint16_t>(int x, int y)>;

// A fixture without a palette.
inline PngFixture pngFixture(int width, int height, PngColour colour, int bitDepth,
                             SampleFunction samples) {
  PngFixture fixture;
  fixture.width = width;
  fixture.height = height;
  fixture.colour = colour;
  fixture.bitDepth = bitDepth;
  fixture.samples = std::move(samples);
  return fixture;
}

// The 8-bit RGB samples of a colour of the palette, or at 16 bits (0xAA as 0xAAAA).
std::vector<std::uint16_t> paletteSamples(int colour, int bitDepth = 8);

// The bytes of the PNG file.
std::string pngBytes(const PngFixture& fixture);

// The picture every fixture of the tests shows: pixel (x, y) in colour (x + y) % 16.
inline int stripeColour(int x, int y) {
  return (x + y) % 16;
}

// Its cells, for drawingWords: a 42 x 30 picture starts at cell (1, 1), a block at (0, 0).
std::vector<PaintedCell> stripeCells(int width, int height,
                                     const std::function<int(int x, int y)>& colour = stripeColour);

// The PNG's data chunk's checksum with one bit flipped.
std::string withBadDataChecksum(std::string png);

}  // namespace pixboard::testing
