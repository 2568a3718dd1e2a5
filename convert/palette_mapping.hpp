// Any picture's pixels (8-bit RGBA) turned into a picture of the 16 colours: the size and scale
// checks, the nearest colour, and the count of pixels that were not exact palette colours.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "convert/conversion_error.hpp"
#include "convert/import_size.hpp"
#include "convert/picture.hpp"

namespace pixboard {

struct RgbaImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;  // four bytes a pixel, row by row from the top
};

struct ImportedPicture {
  Picture picture;
  int scale = 1;                    // the scale it was read at, given or worked out
  long long inexactPixels = 0;      // opaque pixels of no palette colour, mapped to the nearest
  long long transparentPixels = 0;  // fully transparent pixels, mapped to colour 0
};

// The palette colour nearest to the RGB value (squared distance; the lower number on a tie).
int nearestColour(std::uint32_t rgb);

// Maps the image, each scale x scale square one pixel of the picture, the scale worked out by
// the size rule when none is given. Throws ConversionError for a size not accepted and for a
// square that is not one colour.
ImportedPicture importPicture(const RgbaImage& image, std::optional<int> scale,
                              AcceptedExtents accepted);

// The picture enlarged: each pixel a scale x scale square.
Picture scaledPicture(const Picture& picture, int scale);

// The picture's pixels as 8-bit RGBA in the palette's colours, colour 0 fully transparent (all
// four bytes 0) when asked: what an export shows, for a host that encodes it itself.
std::vector<std::uint8_t> rgbaOfPicture(const Picture& picture, bool colourZeroTransparent);

}  // namespace pixboard
