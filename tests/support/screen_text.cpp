// Reads text back from the screen's pixels by matching them against the glyphs.
#include "tests/support/screen_text.hpp"

#include "assets/glyphs.hpp"

namespace pixboard::testing {

// Each cell is compared with the glyphs of codes 32 to 126 in ascending order until one agrees in
// all its 8 by 14 pixels; an unmatched cell puts a '\0' inside textAt's result without shortening
// it.
char characterAt(const Framebuffer& framebuffer, int row, int column) {
  // Rows and columns count from 1: row 2, column 3 starts at x 16, y 14.
  const int left = (column - 1) * 8;
  const int top = (row - 1) * 14;
  for (int code = 32; code < 127; ++code) {
    const auto& rows = glyphFor(static_cast<char>(code));
    bool same = true;
    for (int y = 0; y < 14 && same; ++y) {
      for (int x = 0; x < 8 && same; ++x) {
        const bool ink = (rows[y] >> (7 - x)) & 1;
        const int colour = framebuffer.pixels[(top + y) * screenWidth + left + x];
        same = colour == (ink ? 15 : 0);
      }
    }
    if (same) {
      return static_cast<char>(code);
    }
  }
  return '\0';
}

std::string textAt(const Framebuffer& framebuffer, int row, int column, int length) {
  std::string text;
  for (int i = 0; i < length; ++i) {
    text += characterAt(framebuffer, row, column + i);
  }
  return text;
}

}  // namespace pixboard::testing
