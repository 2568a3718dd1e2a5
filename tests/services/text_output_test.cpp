// Text output on the screen: the cursor, the fit test, the lazy wrap after column 80, the
// scrolling of rows 1 to 24 and the text of numbers.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "assets/glyphs.hpp"
#include "host/headless/headless_host.hpp"
#include "services/error.hpp"
#include "services/screen.hpp"

namespace pixboard {
namespace {

// Rows and columns count from 1, pixels from 0, hence the subtraction. Ink must be 15 and the rest
// of the cell 0, so a glyph drawn over an uncleared background does not match.
bool cellShows(const Screen& screen, int row, int column, char character) {
  const auto& glyph = glyphFor(character);
  for (int y = 0; y < cellHeight; ++y) {
    for (int x = 0; x < cellWidth; ++x) {
      // Bit 7 of a glyph row is its leftmost pixel.
      const int ink = ((glyph[y] >> (7 - x)) & 1) != 0 ? 15 : 0;
      if (screen.pixelAt((column - 1) * cellWidth + x, (row - 1) * cellHeight + y) != ink) {
        return false;
      }
    }
  }
  return true;
}

// The characters shown from a cell on, read back from the glyphs; '?' for a cell showing none.
std::string textAt(const Screen& screen, int row, int column, int length) {
  std::string text;
  for (int c = column; c < column + length; ++c) {
    char shown = '?';
    // Codes are tried from the space upward and the first match wins, so a blank cell reads as a
    // space and not as '?'.
    for (int code = 32; code < 127 && shown == '?'; ++code) {
      if (cellShows(screen, row, c, static_cast<char>(code))) {
        shown = static_cast<char>(code);
      }
    }
    text += shown;
  }
  return text;
}

// Letters A..Z repeated, so that a misplaced character shows.
std::string letters(int length) {
  std::string text;
  for (int i = 0; i < length; ++i) {
    text += static_cast<char>('A' + i % 26);
  }
  return text;
}

// Returns 0 when the cursor was moved. An exception of another type is not caught and fails the
// test.
int locateError(Screen& screen, int row, int column) {
  try {
    screen.locateText(row, column);
  } catch (const ServiceError& error) {
    return error.number();
  }
  return 0;
}

// Every pixel row of the screen in a colour of its own (1..15, by row).
void paintRows(Screen& screen) {
  for (int y = 0; y < screenHeight; ++y) {
    // The colours start at 1, so no painted row can be taken for a cleared one. They repeat every
    // 15 rows while a text row is 14 high, so a scroll by one text row changes the colour of every
    // pixel row.
    screen.drawLine({0, y}, {screenWidth - 1, y}, 1 + y % 15);
  }
}

class TextOutputTest : public ::testing::Test {
 protected:
  TextOutputTest() { screen.setGraphicsMode(); }

  void expectCursor(int row, int column) const {
    EXPECT_EQ(screen.textRow(), row);
    EXPECT_EQ(screen.textColumn(), column);
  }

  HeadlessHost host{HeadlessOptions{}};
  Screen screen{host};
};

TEST_F(TextOutputTest, LocateTextAcceptsTheGridAndRefusesOutside) {
  struct Case {
    int row;
    int column;
    int error;
  };
  const std::vector<Case> cases = {{25, 1, 0}, {1, 80, 0}, {1, 1, 0},  {26, 1, 5},
                                   {0, 1, 5},  {1, 0, 5},  {1, 81, 5}, {-1, 5, 5}};
  for (const auto& c : cases) {
    // The cursor is set to a known place before each case, so a refused move can be seen to leave
    // it at (3, 4).
    screen.locateText(3, 4);
    EXPECT_EQ(locateError(screen, c.row, c.column), c.error) << c.row << "," << c.column;
    expectCursor(c.error == 0 ? c.row : 3, c.error == 0 ? c.column : 4);
  }
}

TEST_F(TextOutputTest, ItemThatDoesNotFitStartsOnTheNextRow) {
  struct Case {
    int column;
    int length;
    int startRow;
    int startColumn;
    int endRow;
    int endColumn;
  };
  // An item fits when its last column is at most 80: from 65, 16 characters end at 80, but 17
  // would end at 81 and move to row 4. The 85 letters fill 80 columns and put 5 on the following
  // row, leaving the cursor in column 6.
  const std::vector<Case> cases = {
      {65, 16, 3, 65, 3, 81},  // exactly fills the line: the cursor waits past column 80
      {65, 17, 4, 1, 4, 18},  {65, 20, 4, 1, 4, 21},
      {1, 85, 3, 1, 4, 6},  // longer than a line: from column 1 it wraps without a break first
      {2, 85, 4, 1, 5, 6},    {81, 1, 4, 1, 4, 2},
  };
  for (const auto& c : cases) {
    screen.clearScreen();
    screen.locateText(3, std::min(c.column, 80));
    // Column 81 cannot be reached with locateText, which refuses it, so a character printed in
    // column 80 leaves the cursor there.
    if (c.column == 81) {
      screen.printText("@", false);
    }
    screen.printText(letters(c.length), false);

    // Just the part on the starting row is read back: for 85 letters from column 1 this is 80, and
    // the wrapped rest is covered by the cursor check.
    const int firstLine = std::min(c.length, 81 - c.startColumn);
    EXPECT_EQ(textAt(screen, c.startRow, c.startColumn, firstLine), letters(firstLine))
        << "column " << c.column << " length " << c.length;
    // When the item moved down, the cells it left unused must be blank, which shows that no part
    // of it was printed before the break.
    if (c.startRow == 4 && c.column <= 80) {
      EXPECT_EQ(textAt(screen, 3, c.column, 81 - c.column), std::string(81 - c.column, ' '));
    }
    expectCursor(c.endRow, c.endColumn);
  }
}

TEST_F(TextOutputTest, FullLastRowWaitsThenScrollsOnTheNextCharacter) {
  screen.locateText(23, 1);
  screen.printText("ABOVE", false);
  screen.locateText(24, 1);
  // Filling the last column of row 24 must not scroll yet: the cursor waits at 81, and both rows
  // are still in place.
  screen.printText(std::string(80, 'X'), false);

  EXPECT_EQ(textAt(screen, 23, 1, 5), "ABOVE");
  EXPECT_EQ(textAt(screen, 24, 1, 80), std::string(80, 'X'));
  expectCursor(24, 81);

  // The pending break is carried out first, moving both rows up by one, and then B is written at
  // the start of the emptied row 24.
  screen.printText("B", false);
  EXPECT_EQ(textAt(screen, 22, 1, 5), "ABOVE");
  EXPECT_EQ(textAt(screen, 23, 1, 80), std::string(80, 'X'));
  EXPECT_EQ(textAt(screen, 24, 1, 80), "B" + std::string(79, ' '));
  expectCursor(24, 2);
}

TEST_F(TextOutputTest, LineBreakOnRow24Or25ScrollsRowsOneTo24Only) {
  for (int row : {24, 25}) {
    paintRows(screen);
    const auto before = screen.framebuffer().pixels;
    screen.locateText(row, 1);
    screen.printText("", true);

    const auto& after = screen.framebuffer().pixels;
    for (int y = 0; y < screenHeight; ++y) {
      // Pixel rows 0 to 321 take their content from 14 rows below, rows 322 to 335 are text row 24
      // and become 0, and those from 336 on are row 25 and keep their own.
      const int from = y < 23 * cellHeight ? y + cellHeight : y;
      for (int x = 0; x < screenWidth; ++x) {
        const int expected =
            y >= 23 * cellHeight && y < 24 * cellHeight ? 0 : before[from * screenWidth + x];
        ASSERT_EQ(after[y * screenWidth + x], expected) << "row " << row << " at " << x << "," << y;
      }
    }
    // A break on row 25 does not stay there: the cursor goes to row 24, as it does for a break on
    // row 24.
    expectCursor(24, 1);
  }
}

TEST_F(TextOutputTest, TextWrittenOnRow25StaysWhenTheBreakScrolls) {
  screen.locateText(24, 1);
  screen.printText("WINDOW", false);
  screen.locateText(25, 1);
  // Z is drawn on row 25 before the break scrolls, so it must stay there while WINDOW moves from
  // row 24 to row 23.
  screen.printText("Z", true);

  EXPECT_EQ(textAt(screen, 25, 1, 2), "Z ");
  EXPECT_EQ(textAt(screen, 23, 1, 6), "WINDOW");
  EXPECT_EQ(textAt(screen, 24, 1, 6), "      ");
  expectCursor(24, 1);
}

TEST_F(TextOutputTest, EmptyTextWithLineBreakOnlyMovesTheCursor) {
  paintRows(screen);
  const auto before = screen.framebuffer().pixels;
  screen.locateText(5, 7);
  // Row 5 is above the scrolling limit, so the break moves the cursor and leaves the rest of the
  // line as drawn. Without a break, empty text changes nothing.
  screen.printText("", true);
  EXPECT_EQ(screen.framebuffer().pixels, before);
  expectCursor(6, 1);

  screen.printText("", false);
  expectCursor(6, 1);
}

TEST_F(TextOutputTest, TextReplacesTheWholeCellsItOccupies) {
  // The background is neither ink nor black, so a cell passes cellShows only if its blank pixels
  // were written too. The space must erase its cell as well.
  screen.fillBox({0, 0}, {screenWidth - 1, screenHeight - 1}, 4);
  screen.locateText(2, 3);
  screen.printText("A ", false);

  EXPECT_TRUE(cellShows(screen, 2, 3, 'A'));
  EXPECT_TRUE(cellShows(screen, 2, 4, ' '));
  // The cells around them keep the drawing.
  EXPECT_EQ(screen.pixelAt(15, 14), 4);
  // The two cells cover x from 16 to 31 and y from 14 to 27; the four points checked lie one pixel
  // outside each side.
  EXPECT_EQ(screen.pixelAt(32, 14), 4);
  EXPECT_EQ(screen.pixelAt(16, 13), 4);
  EXPECT_EQ(screen.pixelAt(16, 28), 4);
}

TEST_F(TextOutputTest, NumbersAreSignDigitsAndASpace) {
  // A number that is not negative has a space in place of the sign, and -0.0 counts as such. Seven
  // digits are printed in full, while eight switch to an exponent with seven significant digits,
  // so 12345678 becomes 1.234568E+07.
  const std::vector<std::pair<double, std::string>> cases = {
      {5, " 5 "},
      {42, " 42 "},
      {-3, "-3 "},
      {0, " 0 "},
      {-0.0, " 0 "},
      {1234567, " 1234567 "},
      {-9999999, "-9999999 "},
      {0.5, " 0.5 "},
      {12345678, " 1.234568E+07 "},
  };
  for (const auto& [value, text] : cases) {
    screen.clearScreen();
    // From column 67 the longest text, 14 characters, ends exactly in column 80 and so still fits
    // on the row.
    screen.locateText(2, 67);
    screen.printNumber(value, false);
    const int length = static_cast<int>(text.size());
    EXPECT_EQ(textAt(screen, 2, 67, length), text) << value;
    // The cell after the number is checked for stray ink; for the longest text the cursor waits at
    // 81 and there is no such cell.
    if (67 + length <= textColumns) {
      EXPECT_EQ(textAt(screen, 2, 67 + length, 1), " ") << value;
    }
    expectCursor(2, 67 + length);
  }
}

TEST_F(TextOutputTest, NumberIsOneItemForTheFitTest) {
  screen.locateText(3, 78);
  // With its sign place and trailing space, 42 takes four columns and would end at 81, so it moves
  // to row 4 whole; the break then leads to row 5.
  screen.printNumber(42, true);
  EXPECT_EQ(textAt(screen, 3, 78, 3), "   ");
  EXPECT_EQ(textAt(screen, 4, 1, 4), " 42 ");
  expectCursor(5, 1);
}

TEST_F(TextOutputTest, ClearScreenBlanksAllRowsAndHomesTheCursor) {
  paintRows(screen);
  // The cursor starts in the opposite corner, on the row that scrolling leaves alone, so the clear
  // has to reach row 25 and bring the cursor back.
  screen.locateText(25, 80);
  screen.clearScreen();
  const auto& pixels = screen.framebuffer().pixels;
  EXPECT_TRUE(std::all_of(pixels.begin(), pixels.end(), [](auto pixel) { return pixel == 0; }));
  expectCursor(1, 1);
}

TEST_F(TextOutputTest, HideKeyLineLeavesRow25TheCursorAndThePixelsAsTheyWere) {
  // The key legend is off from the start: hiding it clears nothing, row 25 still takes text,
  // and the text cursor stays where the last write left it, so writing goes on there.
  paintRows(screen);
  screen.locateText(25, 70);
  screen.printText("AB", false);
  const auto before = screen.framebuffer().pixels;
  screen.hideKeyLine();
  EXPECT_EQ(screen.framebuffer().pixels, before);
  expectCursor(25, 72);
  // The cursor stood at 72 after AB, so C must join on without a new locateText.
  screen.printText("C", false);
  EXPECT_EQ(textAt(screen, 25, 70, 3), "ABC");
  EXPECT_EQ(locateError(screen, 25, 1), 0);
}

}  // namespace
}  // namespace pixboard
