// The one rule for the size of an imported picture, for the command line and the page alike: a
// whole multiple of the 42 x 30 picture or of the 43 x 31 block, its scale worked out or given.
#pragma once

#include <optional>

#include "convert/picture.hpp"

namespace pixboard {

inline constexpr int largestScale = 64;

// Which extents an import accepts: both, or only the whole block.
enum class AcceptedExtents { pictureOrBlock, blockOnly };

struct ImportSize {
  Extent extent = Extent::picture;
  int scale = 1;  // each scale x scale square of the image one pixel of the picture
  friend bool operator==(const ImportSize&, const ImportSize&) = default;
};

// What an image of this size is: at the given scale, the picture or the block at that scale;
// without one, the extent and scale of which it is a whole multiple (1 to largestScale times).
// Throws ConversionError naming the size, the sizes accepted and the nearest of them.
ImportSize importSize(int width, int height, std::optional<int> scale, AcceptedExtents accepted);

}  // namespace pixboard
