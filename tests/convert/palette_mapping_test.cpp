// The nearest colour, the sizes an import accepts, and the one-colour rule of scaled squares.
#include "convert/palette_mapping.hpp"

#include <gtest/gtest.h>

#include "host/host.hpp"

namespace pixboard {
namespace {

TEST(NearestColour, ExactColoursAreThemselvesAndNearOnesTheClosest) {
  for (int colour = 0; colour < 16; ++colour) {
    EXPECT_EQ(nearestColour(paletteRgb[colour]), colour);
  }
  struct Case {
    std::uint32_t rgb;
    int colour;
  };
  const Case cases[] = {
      {0xA80002, 4}, {0x606060, 8}, {0xF0F0F0, 15},
      {0xAA5A00, 6}, {0x2A2A2A, 0},  // 42 from black, 43 from dark grey
      {0x2B2B2B, 8},                 // 43 from black, 42 from dark grey
      {0x808080, 7},                 // 42 from light grey, 43 from dark grey
      {0x000055, 0},                 // as near black as blue: the lower number
  };
  for (const Case& c : cases) {
    EXPECT_EQ(nearestColour(c.rgb), c.colour) << std::hex << c.rgb;
  }
}

RgbaImage uniformImage(int width, int height, std::uint32_t rgb, std::uint8_t alpha = 255) {
  RgbaImage image{width, height, {}};
  for (int i = 0; i < width * height; ++i) {
    image.rgba.insert(image.rgba.end(),
                      {static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
                       static_cast<std::uint8_t>(rgb), alpha});
  }
  return image;
}

void setPixel(RgbaImage& image, int x, int y, std::uint32_t rgb, std::uint8_t alpha) {
  std::uint8_t* pixel = &image.rgba[(static_cast<std::size_t>(y) * image.width + x) * 4];
  pixel[0] = static_cast<std::uint8_t>(rgb >> 16);
  pixel[1] = static_cast<std::uint8_t>(rgb >> 8);
  pixel[2] = static_cast<std::uint8_t>(rgb);
  pixel[3] = alpha;
}

TEST(ImportPicture, ScaledSquaresMustBeOneColourAndTransparentOnesAreAllAlike) {
  RgbaImage image = uniformImage(84, 60, paletteRgb[9]);
  // Transparent pixels of any RGB are one colour: this square passes and becomes colour 0.
  setPixel(image, 0, 0, 0x123456, 0);
  setPixel(image, 1, 0, 0xFFFFFF, 0);
  setPixel(image, 0, 1, 0x000000, 0);
  setPixel(image, 1, 1, 0x00FF00, 0);
  const ImportedPicture imported = importPicture(image, 2, AcceptedExtents::pictureOrBlock);
  EXPECT_EQ(imported.picture.at(0, 0), 0);
  EXPECT_EQ(imported.picture.at(1, 0), 9);
  EXPECT_EQ(imported.transparentPixels, 4);
  EXPECT_EQ(imported.inexactPixels, 0);

  // One pixel of another colour, or the same colour half transparent, breaks its square.
  for (const std::uint8_t alpha : {std::uint8_t{255}, std::uint8_t{128}}) {
    RgbaImage broken = uniformImage(84, 60, paletteRgb[9]);
    setPixel(broken, 9, 7, alpha == 255 ? paletteRgb[10] : paletteRgb[9], alpha);
    try {
      importPicture(broken, 2, AcceptedExtents::pictureOrBlock);
      ADD_FAILURE() << "accepted";
    } catch (const ConversionError& error) {
      EXPECT_STREQ(error.what(), "the 2 x 2 square at (8, 6) is not one colour");
    }
  }
}

// A near colour, and an exact colour half transparent, are both not exact: every pixel of the
// image counts, not every square.
TEST(ImportPicture, CountsEveryPixelOfAnInexactSquare) {
  for (const RgbaImage& image :
       {uniformImage(126, 90, 0xA80002), uniformImage(126, 90, paletteRgb[4], 200)}) {
    const ImportedPicture imported = importPicture(image, 3, AcceptedExtents::pictureOrBlock);
    EXPECT_EQ(imported.inexactPixels, 126 * 90);
    EXPECT_EQ(imported.picture.colours, std::vector<std::uint8_t>(42 * 30, 4));
  }
}

TEST(ScaledPicture, EachPixelBecomesASquare) {
  const Picture picture{2, 1, {3, 12}};
  const Picture scaled = scaledPicture(picture, 3);
  EXPECT_EQ(scaled.width, 6);
  EXPECT_EQ(scaled.height, 3);
  EXPECT_EQ(scaled.colours, (std::vector<std::uint8_t>{3, 3, 3, 12, 12, 12, 3, 3, 3, 12, 12, 12, 3,
                                                       3, 3, 12, 12, 12}));
}

}  // namespace
}  // namespace pixboard
