// The glyphs as readable art, and their packing into row bytes when the program is compiled.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string_view>

namespace pixboard {

inline constexpr std::size_t glyphHeight = 14;
inline constexpr std::size_t glyphWidth = 8;

using GlyphRows = std::array<std::uint8_t, glyphHeight>;
// One glyph as 14 rows of 8 characters, '#' for ink and '.' for blank, top row first.
using GlyphArt = std::array<std::string_view, glyphHeight>;

// Packs each row into a byte, its leftmost pixel in bit 7. Art of the wrong shape does not compile,
// since the throw cannot be evaluated in a constant expression.
consteval GlyphRows packGlyph(const GlyphArt& art) {
  GlyphRows rows{};
  for (std::size_t y = 0; y < glyphHeight; ++y) {
    if (art[y].size() != glyphWidth) {
      throw std::logic_error("a glyph row must have 8 pixels");
    }
    std::uint8_t bits = 0;
    for (char pixel : art[y]) {
      if (pixel != '#' && pixel != '.') {
        throw std::logic_error("a glyph pixel must be '#' or '.'");
      }
      bits = static_cast<std::uint8_t>((bits << 1) | (pixel == '#' ? 1 : 0));
    }
    rows[y] = bits;
  }
  return rows;
}

template <std::size_t count>
consteval std::array<GlyphRows, count> packGlyphs(const std::array<GlyphArt, count>& art) {
  std::array<GlyphRows, count> glyphs{};
  for (std::size_t i = 0; i < count; ++i) {
    glyphs[i] = packGlyph(art[i]);
  }
  return glyphs;
}

// The packed glyphs in runs of consecutive character codes, starting at the code in the name.
extern const std::array<GlyphRows, 32> glyphsFrom32;
extern const std::array<GlyphRows, 32> glyphsFrom64;
extern const std::array<GlyphRows, 31> glyphsFrom96;

}  // namespace pixboard
