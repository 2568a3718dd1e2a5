// The 8x14 glyphs of the printable ASCII characters, drawn for this program.
#pragma once

#include <array>
#include <cstdint>

namespace pixboard {

// Fourteen rows from the top; bit 7 of a row is the glyph's leftmost pixel. Characters outside
// 32..126 give the blank glyph.
const std::array<std::uint8_t, 14>& glyphFor(char character);

}  // namespace pixboard
