// Looks up the glyph of a character among the packed runs of printable characters.
#include "assets/glyphs.hpp"

#include "assets/glyph_art.hpp"

namespace pixboard {

const std::array<std::uint8_t, 14>& glyphFor(char character) {
  static constexpr GlyphRows blank{};
  const auto code = static_cast<unsigned char>(character);
  if (code >= 96 && code <= 126) {
    return glyphsFrom96[code - 96];
  }
  if (code >= 64 && code < 96) {
    return glyphsFrom64[code - 64];
  }
  if (code >= 32 && code < 64) {
    return glyphsFrom32[code - 32];
  }
  return blank;
}

}  // namespace pixboard
