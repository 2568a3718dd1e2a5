// Palette mapping of imported pictures. Colours are compared as 8-bit RGBA; a pixel with alpha
// 0 is transparent whatever its RGB, so all such pixels count as one colour.
#include "convert/palette_mapping.hpp"

#include <cstring>
#include <string>

#include "host/host.hpp"

namespace pixboard {
namespace {

constexpr std::uint32_t transparent = 0;  // every other pixel has an alpha above 0

// The pixel as 0xAARRGGBB, or `transparent`.
std::uint32_t pixelValue(const RgbaImage& image, long long index) {
  // Four bytes a pixel, in the order red, green, blue, alpha.
  const std::uint8_t* pixel = &image.rgba[static_cast<std::size_t>(index) * 4];
  // Dropping the RGB makes all fully transparent pixels compare equal. Opaque black is 0xFF000000
  // and so stays distinct from them.
  if (pixel[3] == 0) {
    return transparent;
  }
  return std::uint32_t{pixel[3]} << 24 | std::uint32_t{pixel[0]} << 16 |
         std::uint32_t{pixel[1]} << 8 | pixel[2];
}

// The palette colour whose RGB is exactly this opaque value, or -1.
int exactColour(std::uint32_t argb) {
  // A partly transparent pixel is never exact, even when its RGB is in the palette; importPicture
  // then maps it by RGB alone and counts it as inexact.
  if (argb >> 24 != 0xFF) {
    return -1;
  }
  for (int colour = 0; colour < static_cast<int>(paletteRgb.size()); ++colour) {
    if (paletteRgb[colour] == (argb & 0xFFFFFF)) {
      return colour;
    }
  }
  return -1;
}

std::string sizeText(int width, int height) {
  return std::to_string(width) + " x " + std::to_string(height);
}

// The value every pixel of the square shares; throws when they differ.
std::uint32_t squareValue(const RgbaImage& image, int left, int top, int scale) {
  // The top left pixel sets the value for the rest to match. Alpha is part of the comparison, so
  // equal RGB with different alpha above 0 is refused. The square must lie inside the image, which
  // importPicture ensures through the size rule.
  const std::uint32_t value = pixelValue(image, static_cast<long long>(top) * image.width + left);
  for (int y = top; y < top + scale; ++y) {
    for (int x = left; x < left + scale; ++x) {
      if (pixelValue(image, static_cast<long long>(y) * image.width + x) != value) {
        // The position is in pixels of the image, not of the drawing, so that it can be found in
        // the PNG.
        throw ConversionError("the " + sizeText(scale, scale) + " square at (" +
                              std::to_string(left) + ", " + std::to_string(top) +
                              ") is not one colour");
      }
    }
  }
  return value;
}

}  // namespace

// Compares by the sum of squared differences in red, green and blue: 10 off in red and 5 in blue
// makes 125. On a tie the lowest colour number wins, as only a smaller distance replaces the best.
int nearestColour(std::uint32_t rgb) {
  int best = 0;
  long long bestDistance = -1;
  for (int colour = 0; colour < static_cast<int>(paletteRgb.size()); ++colour) {
    long long distance = 0;
    for (int shift : {16, 8, 0}) {
      const long long difference =
          static_cast<long long>((rgb >> shift) & 0xFF) - ((paletteRgb[colour] >> shift) & 0xFF);
      distance += difference * difference;
    }
    if (bestDistance < 0 || distance < bestDistance) {
      best = colour;
      bestDistance = distance;
    }
  }
  return best;
}

ImportedPicture importPicture(const RgbaImage& image, std::optional<int> givenScale,
                              AcceptedExtents accepted) {
  // Comes first because it throws unless the image is an exact multiple; the squares below then
  // cover it without a gap or a read past its edge.
  const auto [extent, scale] = importSize(image.width, image.height, givenScale, accepted);
  ImportedPicture result;
  result.scale = scale;
  Picture& picture = result.picture;
  picture.width = extentWidth(extent);
  picture.height = extentHeight(extent);
  picture.colours.reserve(static_cast<std::size_t>(picture.width) * picture.height);
  // The counts are kept in image pixels, so a square at scale 3 adds 9.
  const long long pixelsPerSquare = static_cast<long long>(scale) * scale;
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      const std::uint32_t value = squareValue(image, x * scale, y * scale, scale);
      // Stays 0 for a transparent square, which is counted but not looked up in the palette.
      int colour = 0;
      if (value == transparent) {
        result.transparentPixels += pixelsPerSquare;
      } else if (colour = exactColour(value); colour < 0) {
        colour = nearestColour(value & 0xFFFFFF);
        result.inexactPixels += pixelsPerSquare;
      }
      // Colours are stored row by row from the top, each row left to right.
      picture.colours.push_back(static_cast<std::uint8_t>(colour));
    }
  }
  return result;
}

std::vector<std::uint8_t> rgbaOfPicture(const Picture& picture, bool colourZeroTransparent) {
  std::vector<std::uint8_t> rgba;
  rgba.reserve(picture.colours.size() * 4);
  for (const std::uint8_t colour : picture.colours) {
    // Only colour 0 can become transparent, and its RGB is cleared too; the other colours get
    // alpha 255.
    if (colour == 0 && colourZeroTransparent) {
      rgba.insert(rgba.end(), {0, 0, 0, 0});
      continue;
    }
    // The mask keeps the index within the 16 colours.
    const std::uint32_t rgb = paletteRgb[colour & 15];
    rgba.insert(rgba.end(),
                {static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
                 static_cast<std::uint8_t>(rgb), 0xFF});
  }
  return rgba;
}

// Repeats each pixel as a scale x scale square, with no blending, so only colours of the picture
// occur.
Picture scaledPicture(const Picture& picture, int scale) {
  Picture scaled{picture.width * scale, picture.height * scale, {}};
  scaled.colours.resize(static_cast<std::size_t>(scaled.width) * scaled.height);
  for (int y = 0; y < scaled.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      // One byte a pixel lets memset lay down a run of `scale` pixels. y / scale picks the source
      // row: at scale 3, rows 0 to 2 all come from row 0.
      std::memset(&scaled.colours[static_cast<std::size_t>(y) * scaled.width + x * scale],
                  picture.at(x, y / scale), static_cast<std::size_t>(scale));
    }
  }
  return scaled;
}

}  // namespace pixboard
