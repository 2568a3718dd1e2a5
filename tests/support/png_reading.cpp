// The PNG read-back of the tests, through libpng's simplified reader.
#include "tests/support/png_reading.hpp"

#include <png.h>

#include <stdexcept>

namespace pixboard {

// Reads a PNG in two libpng steps, first the header and then the pixels, and packs each pixel's
// three bytes into one number; a failure in either step throws.
RgbImage readPng(const std::string& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, path.c_str()) == 0) {
    throw std::runtime_error("cannot read the picture " + path);
  }
  // Must be set before the buffer is sized and filled, since both follow the format: three bytes a
  // pixel here.
  image.format = PNG_FORMAT_RGB;
  std::vector<png_byte> rgb(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr) == 0) {
    png_image_free(&image);
    throw std::runtime_error("cannot read the picture " + path);
  }
  RgbImage result;
  result.width = static_cast<int>(image.width);
  result.height = static_cast<int>(image.height);
  result.pixels.resize(rgb.size() / 3);
  for (std::size_t i = 0; i < result.pixels.size(); ++i) {
    // Bytes 0x12, 0x34, 0x56 become 0x123456.
    result.pixels[i] =
        (std::uint32_t{rgb[i * 3]} << 16) | (std::uint32_t{rgb[i * 3 + 1]} << 8) | rgb[i * 3 + 2];
  }
  return result;
}

}  // namespace pixboard
