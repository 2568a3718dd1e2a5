// The size rule of imports: every whole multiple found, a given scale kept to, and refusals that
// name what is accepted and the nearest size.
#include "convert/import_size.hpp"

#include <gtest/gtest.h>

#include "convert/conversion_error.hpp"

namespace pixboard {
namespace {

constexpr auto both = AcceptedExtents::pictureOrBlock;
constexpr auto blockOnly = AcceptedExtents::blockOnly;

std::string refusal(int width, int height, std::optional<int> scale, AcceptedExtents accepted) {
  try {
    const ImportSize size = importSize(width, height, scale, accepted);
    return "accepted at scale " + std::to_string(size.scale);
  } catch (const ConversionError& error) {
    return error.what();
  }
}

TEST(ImportSize, EveryWholeMultipleOfThePictureOrTheBlockIsFound) {
  for (int scale = 1; scale <= 16; ++scale) {
    SCOPED_TRACE(scale);
    EXPECT_EQ(importSize(42 * scale, 30 * scale, std::nullopt, both),
              (ImportSize{Extent::picture, scale}));
    EXPECT_EQ(importSize(43 * scale, 31 * scale, std::nullopt, both),
              (ImportSize{Extent::block, scale}));
    EXPECT_EQ(importSize(43 * scale, 31 * scale, std::nullopt, blockOnly),
              (ImportSize{Extent::block, scale}));
    // A given scale is kept to.
    EXPECT_EQ(importSize(42 * scale, 30 * scale, scale, both),
              (ImportSize{Extent::picture, scale}));
  }
  EXPECT_EQ(importSize(42 * 64, 30 * 64, std::nullopt, both), (ImportSize{Extent::picture, 64}));
}

TEST(ImportSize, ARefusalNamesTheSizesAcceptedAndTheNearest) {
  const struct {
    int width, height;
    std::optional<int> scale;
    AcceptedExtents accepted;
    const char* message;
  } cases[] = {
      // Near misses: a pixel off either way, the two extents mixed, the sides of two scales.
      {41, 30, std::nullopt, both,
       "the picture is 41 x 30 pixels; accepted: a whole multiple, 1 to 64 times, of 42 x 30 (the "
       "picture) or 43 x 31 (the whole block); the nearest whole multiple is 42 x 30 (the picture "
       "at scale 1)"},
      {43, 30, std::nullopt, both,
       "the picture is 43 x 30 pixels; accepted: a whole multiple, 1 to 64 times, of 42 x 30 (the "
       "picture) or 43 x 31 (the whole block); the nearest whole multiple is 42 x 30 (the picture "
       "at scale 1)"},
      {85, 62, std::nullopt, both,
       "the picture is 85 x 62 pixels; accepted: a whole multiple, 1 to 64 times, of 42 x 30 (the "
       "picture) or 43 x 31 (the whole block); the nearest whole multiple is 86 x 62 (the whole "
       "block at scale 2)"},
      {84, 90, std::nullopt, both,
       "the picture is 84 x 90 pixels; accepted: a whole multiple, 1 to 64 times, of 42 x 30 (the "
       "picture) or 43 x 31 (the whole block); the nearest whole multiple is 84 x 60 (the picture "
       "at scale 2)"},
      {0, 0, std::nullopt, both,
       "the picture is 0 x 0 pixels; accepted: a whole multiple, 1 to 64 times, of 42 x 30 (the "
       "picture) or 43 x 31 (the whole block); the nearest whole multiple is 42 x 30 (the picture "
       "at scale 1)"},
      // Past the largest scale: the nearest may be the other extent.
      {42 * 65, 30 * 65, std::nullopt, both,
       "the picture is 2730 x 1950 pixels; accepted: a whole multiple, 1 to 64 times, of 42 x 30 "
       "(the picture) or 43 x 31 (the whole block); the nearest whole multiple is 2709 x 1953 (the "
       "whole block at scale 63)"},
      // Only the block.
      {84, 60, std::nullopt, blockOnly,
       "the picture is 84 x 60 pixels; accepted: a whole multiple, 1 to 64 times, of 43 x 31 (the "
       "whole block); the nearest whole multiple is 86 x 62 (the whole block at scale 2)"},
      // A given scale refuses another scale's size, and says which scale that is.
      {42, 30, 8, both,
       "the picture is 42 x 30 pixels; accepted at --scale 8: 336 x 240 (the picture) or 344 x "
       "248 (the whole block); the nearest whole multiple is 42 x 30 (the picture at scale 1)"},
      {168, 120, 2, blockOnly,
       "the picture is 168 x 120 pixels; accepted at --scale 2: 86 x 62 (the whole block); the "
       "nearest whole multiple is 172 x 124 (the whole block at scale 4)"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(refusal(c.width, c.height, c.scale, c.accepted), c.message);
  }
}

}  // namespace
}  // namespace pixboard
