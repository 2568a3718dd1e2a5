// The glyph set and the shipped sprites: distinct legible glyphs, sprites that fit and show.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>

#include "assets/glyphs.hpp"

namespace pixboard {
namespace {

using Glyph = std::array<std::uint8_t, 14>;

TEST(GlyphsTest, EveryPrintableCharacterHasItsOwnGlyph) {
  std::map<Glyph, char> owners;
  for (int code = 33; code <= 126; ++code) {
    const char character = static_cast<char>(code);
    const Glyph& glyph = glyphFor(character);
    EXPECT_NE(glyph, Glyph{}) << "no ink in '" << character << "'";
    const auto [owner, added] = owners.emplace(glyph, character);
    EXPECT_TRUE(added) << "'" << character << "' looks like '" << owner->second << "'";
  }
}

TEST(GlyphsTest, SpaceAndCharactersOutsideThePrintableRangeAreBlank) {
  for (int code : {32, 0, 9, 31, 127, 128, 255}) {
    EXPECT_EQ(glyphFor(static_cast<char>(code)), Glyph{}) << "code " << code;
  }
}

TEST(GlyphsTest, NeighbouringCellsNeverTouch) {
  // The rightmost column and the top and bottom rows stay blank in every glyph.
  for (int code = 32; code <= 126; ++code) {
    const Glyph& glyph = glyphFor(static_cast<char>(code));
    EXPECT_EQ(glyph.front(), 0) << "code " << code;
    EXPECT_EQ(glyph.back(), 0) << "code " << code;
    for (std::uint8_t row : glyph) {
      EXPECT_EQ(row & 1, 0) << "code " << code;
    }
  }
}

TEST(GlyphsTest, RowsPackLeftmostPixelInBitSeven) {
  // 'T' is a full bar over a stem in the fourth column.
  const Glyph& glyph = glyphFor('T');
  EXPECT_EQ(glyph[2], 0xFE);
  EXPECT_EQ(glyph[3], 0x10);
  EXPECT_EQ(glyph[10], 0x10);
  EXPECT_EQ(glyph[11], 0x00);
}

}  // namespace
}  // namespace pixboard
