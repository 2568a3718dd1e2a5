// Reads PNGs through libpng's simplified interface and compares them pixel by pixel.
#include "tests/convert/picture_checks.hpp"

#include <gtest/gtest.h>
#include <png.h>

#include "host/host.hpp"
#include "tests/convert/png_fixtures.hpp"

namespace pixboard::testing {

// PNG outputs are decoded here to plain RGBA bytes, which showsPicture compares with the expected
// picture. The numbered drawings are made here too, as a picture and as file text; both take their
// colours from numberedColour, so they agree cell by cell.
RgbaImage readRgbaPng(const std::string& path) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  RgbaImage image;
  if (png_image_begin_read_from_file(&png, path.c_str()) == 0) {
    ADD_FAILURE() << "cannot read " << path << ": " << png.message;
    return image;
  }
  // Set after the header is read, which fills in the file's own format, and before PNG_IMAGE_SIZE,
  // which depends on it: 42 x 30 pixels at 4 bytes take 5040.
  png.format = PNG_FORMAT_RGBA;
  image.rgba.resize(PNG_IMAGE_SIZE(png));
  if (png_image_finish_read(&png, nullptr, image.rgba.data(), 0, nullptr) == 0) {
    ADD_FAILURE() << "cannot decode " << path << ": " << png.message;
    png_image_free(&png);
    return {};
  }
  image.width = static_cast<int>(png.width);
  image.height = static_cast<int>(png.height);
  return image;
}

::testing::AssertionResult showsPicture(const RgbaImage& image, int left, int top,
                                        const Picture& picture, int scale, bool transparent) {
  // Keeps the indexing below inside the image; left and top must not be negative.
  if (left + picture.width * scale > image.width || top + picture.height * scale > image.height) {
    return ::testing::AssertionFailure() << "the image of " << image.width << " x " << image.height
                                         << " is too small for the picture";
  }
  for (int y = 0; y < picture.height * scale; ++y) {
    for (int x = 0; x < picture.width * scale; ++x) {
      // Whole division maps each square to one pixel: at scale 3, x from 3 to 5 reads column 1.
      const int colour = picture.at(x / scale, y / scale);
      const std::uint32_t rgb = paletteRgb[colour];
      const std::uint8_t alpha = transparent && colour == 0 ? 0 : 0xFF;
      const std::uint8_t* pixel =
          &image.rgba[(static_cast<std::size_t>(top + y) * image.width + left + x) * 4];
      // A transparent pixel is judged by its alpha alone, whatever its RGB.
      const bool same = pixel[3] == alpha &&
                        (alpha == 0 || (pixel[0] == (rgb >> 16 & 0xFF) &&
                                        pixel[1] == (rgb >> 8 & 0xFF) && pixel[2] == (rgb & 0xFF)));
      if (!same) {
        return ::testing::AssertionFailure()
               << "pixel (" << left + x << ", " << top + y << ") is not colour " << colour
               << (alpha == 0 ? " (transparent)" : "");
      }
    }
  }
  return ::testing::AssertionSuccess();
}

namespace {

// Number 16 shifts the colours by 16, which is no shift modulo 16, so only the doubled y sets it
// apart from number 0.
int numberedColour(int number, int x, int y) {
  return (stripeColour(x, (1 + number / 16) * y) + number) % 16;
}

}  // namespace

Picture stripePicture(int number, bool block) {
  const int width = block ? 43 : 42;
  const int height = block ? 31 : 30;
  // The picture leaves out the block's row 0 and column 0, so its pixel (0, 0) is block cell (1,
  // 1).
  const int offset = block ? 0 : 1;
  Picture picture{width, height, {}};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      picture.colours.push_back(
          static_cast<std::uint8_t>(numberedColour(number, x + offset, y + offset)));
    }
  }
  return picture;
}

std::string stripeDrawing(int number) {
  return drawingFileText(drawingWords(
      stripeCells(43, 31, [number](int x, int y) { return numberedColour(number, x, y); })));
}

}  // namespace pixboard::testing
