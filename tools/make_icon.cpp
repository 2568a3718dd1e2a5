// Makes the program's icon at one size from a piece of sprite art: the piece, enlarged by the
// largest whole multiple that fits, centred on a black square, as an indexed PNG of the 16
// colours.
#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/common/png_writer.hpp"

namespace {

// Sprite art: a line per pixel row, a hex digit per pixel ('.' for colour 0); '#' starts a
// comment line.
std::vector<std::string> readArt(const std::string& path) {
  std::ifstream file(path);
  if (!file) {
    throw std::runtime_error("cannot read " + path);
  }
  std::vector<std::string> rows;
  // Blank lines are kept as empty rows and count towards Y, while comment lines take up no row.
  for (std::string line; std::getline(file, line);) {
    if (!line.starts_with('#')) {
      rows.push_back(line);
    }
  }
  return rows;
}

// Rows may differ in length, so x is checked against its own row, and only after y is known to be
// in range.
int colourAt(const std::vector<std::string>& art, int x, int y) {
  if (y < 0 || y >= static_cast<int>(art.size()) || x < 0 || x >= static_cast<int>(art[y].size())) {
    throw std::runtime_error("the piece reaches past the art");
  }
  const char pixel = art[y][x];
  if (pixel == '.') {
    return 0;
  }
  const std::string digits = "0123456789ABCDEF";
  // The position in the string is the colour number: 'A' is found at 10. Lowercase letters are
  // refused.
  const std::size_t colour = digits.find(pixel);
  if (colour == std::string::npos) {
    throw std::runtime_error(std::string("not a colour: ") + pixel);
  }
  return static_cast<int>(colour);
}

int wholeNumber(const char* text) {
  const std::string value(text);
  std::size_t used = 0;
  // std::stoi stops at the first character it can't use, so "12x" gives 12 with `used` at 2, and
  // the size comparison rejects it.
  const int number = std::stoi(value, &used);
  if (used != value.size() || number <= 0) {
    throw std::runtime_error("not a positive whole number: " + value);
  }
  return number;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 8) {
    std::cerr << "usage: make_icon ART X Y WIDTH HEIGHT SIZE OUT.png\n";
    return 2;
  }
  try {
    const std::vector<std::string> art = readArt(argv[1]);
    const int left = std::stoi(argv[2]);
    const int top = std::stoi(argv[3]);
    const int width = wholeNumber(argv[4]);
    const int height = wholeNumber(argv[5]);
    const int size = wholeNumber(argv[6]);
    // Whole division on the longer side: a 24x16 piece in a 101 pixel icon gets scale 4 and covers
    // 96x64. It gives 0 when that side exceeds the icon.
    const int scale = size / std::max(width, height);
    if (scale == 0) {
      throw std::runtime_error("the piece is larger than the icon");
    }
    // An odd remainder puts the extra pixel on the right or bottom: (101 - 96) / 2 leaves 2
    // columns on the left and 3 on the right.
    const int offsetX = (size - width * scale) / 2;
    const int offsetY = (size - height * scale) / 2;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(size) * size, 0);
    for (int y = 0; y < height * scale; ++y) {
      for (int x = 0; x < width * scale; ++x) {
        // Dividing by `scale` repeats each art pixel over a scale by scale square.
        pixels[static_cast<std::size_t>(offsetY + y) * size + offsetX + x] =
            static_cast<std::uint8_t>(colourAt(art, left + x / scale, top + y / scale));
      }
    }
    // The PNG is built before the output is opened, since opening truncates it; bad art thus
    // leaves an existing file as it was.
    const std::vector<std::uint8_t> png = pixboard::indexedPng(size, size, pixels);
    std::ofstream out(argv[7], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    // Closing flushes the buffered bytes, so the check below also catches a write that fails only
    // then.
    out.close();
    if (!out) {
      throw std::runtime_error(std::string("cannot write ") + argv[7]);
    }
  } catch (const std::exception& error) {
    std::cerr << "make_icon: " << error.what() << '\n';
    return 1;
  }
  return 0;
}
