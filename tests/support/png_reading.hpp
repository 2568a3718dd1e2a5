// Reads back the PNGs the program and its hosts write, as RGB pixels, for tests to compare.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pixboard {

// A PNG's pixels as 0xRRGGBB, row by row from the top.
struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;

  std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// Reads any PNG as 8-bit RGB. Throws std::runtime_error when it cannot be read.
RgbImage readPng(const std::string& path);

}  // namespace pixboard
