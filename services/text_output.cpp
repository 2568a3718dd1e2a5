// The text half of the screen: the text cursor, writing strings and numbers into the 8x14 cells,
// the lazy wrap after column 80 and the scrolling of the text window.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "assets/glyphs.hpp"
#include "services/error.hpp"
#include "services/pixel_rows.hpp"
#include "services/screen.hpp"

namespace pixboard {
namespace {

constexpr std::uint8_t inkColour = 15;
constexpr std::uint8_t paperColour = 0;
constexpr int wrapColumn = textColumns + 1;  // the cursor's column after writing in column 80

// The number as printed: a sign character (space or minus), the digits, and one space. The
// value is single precision; whole numbers of up to seven digits print as plain digits, other
// values with seven significant digits (an exponent where needed).
std::string numberText(double value) {
  const float single = static_cast<float>(value);
  char digits[32];
  std::snprintf(digits, sizeof digits, "%.7G", static_cast<double>(std::fabs(single)));
  return (single < 0 ? "-" : " ") + std::string(digits) + " ";
}

}  // namespace

void Screen::locateText(int row, int column) {
  if (row < 1 || row > textRows || column < 1 || column > textColumns) {
    raiseError(ErrorNumber::illegalFunctionCall);
  }
  textRow_ = row;
  textColumn_ = column;
}

void Screen::printText(std::string_view text, bool withLineBreak) {
  // Without a scroll the text lies in the rows from the cursor's row to the one it ends on.
  const int firstRow = textRow_;
  textScrolled_ = false;
  writeItem(text);
  if (withLineBreak) {
    lineBreak();
  }
  if (textScrolled_) {
    framebuffer_.touch();
  } else {
    framebuffer_.touchRows((firstRow - 1) * cellHeight, textRow_ * cellHeight - 1);
  }
}

void Screen::printNumber(double value, bool withLineBreak) {
  printText(numberText(value), withLineBreak);
}

// An item that does not fit in the rest of the line starts on a fresh one, unless the cursor
// already stands at the start of a line.
void Screen::writeItem(std::string_view item) {
  const int room = textColumns - (textColumn_ - 1);
  if (static_cast<int>(item.size()) > room && textColumn_ != 1) {
    lineBreak();
  }
  for (char character : item) {
    writeCharacter(character);
  }
}

// Draws the whole cell, glyph in ink on paper, so text replaces whatever lay beneath it.
// Control characters never reach here from the editor; they draw as a blank cell.
void Screen::writeCharacter(char character) {
  if (textColumn_ == wrapColumn) {
    lineBreak();
  }
  const auto& glyph = glyphFor(character);
  const int left = (textColumn_ - 1) * cellWidth;
  const int top = (textRow_ - 1) * cellHeight;
  static_assert(cellWidth == 8 && paperColour == 0, "a glyph row is eight pixels of ink on 0");
  for (int y = 0; y < cellHeight; ++y) {
    pixel_rows::storeEight(&framebuffer_.pixels[(top + y) * screenWidth + left],
                           pixel_rows::spreadTable[glyph[y]] * inkColour);
  }
  ++textColumn_;
}

// A break on the window's last row, or on row 25 below it, scrolls the window and leaves the
// cursor on its last row.
void Screen::lineBreak() {
  textColumn_ = 1;
  if (textRow_ >= textWindowLastRow) {
    scrollTextWindow();
    textRow_ = textWindowLastRow;
  } else {
    ++textRow_;
  }
}

// Rows 2..24 move up one text row, pixels and all; row 24 becomes blank; row 25 stays.
void Screen::scrollTextWindow() {
  auto& pixels = framebuffer_.pixels;
  const int rowPixels = cellHeight * screenWidth;
  const auto windowEnd = pixels.begin() + textWindowLastRow * rowPixels;
  std::copy(pixels.begin() + rowPixels, windowEnd, pixels.begin());
  std::fill(windowEnd - rowPixels, windowEnd, paperColour);
  textScrolled_ = true;
}

}  // namespace pixboard
