// The screen's mode, the colour and coordinate rules, and the drawing services, checked pixel by
// pixel on the headless host.
#include "services/screen.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "host/headless/headless_host.hpp"
#include "services/error.hpp"

#include "tests/support/errors.hpp"
#include "tests/support/hex_rows.hpp"

namespace pixboard {
namespace {

using testing::errorOf;

// A rectangle of the screen as rows of hexadecimal colour digits.
std::vector<std::string> region(const Screen& screen, int left, int top, int width, int height) {
  return testing::hexRows(screen.surface(), {left, top}, width, height);
}

// With such a host setGraphicsMode() raises 5, which leaves a screen that never enters graphics
// mode.
HeadlessOptions withoutDisplay() {
  HeadlessOptions options;
  options.display = false;
  return options;
}

class ScreenTest : public ::testing::Test {
 protected:
  // Drawing raises 5 before graphics mode is set, so the fixture sets it ahead of each test body.
  ScreenTest() { screen.setGraphicsMode(); }

  HeadlessHost host{HeadlessOptions{}};
  Screen screen{host};
};

TEST(ScreenModeTest, SetGraphicsModeRaisesFiveWithoutDisplay) {
  HeadlessHost host(withoutDisplay());
  Screen screen(host);
  EXPECT_EQ(errorOf([&] { screen.setGraphicsMode(); }), 5);
  EXPECT_FALSE(screen.inGraphicsMode());
}

TEST(ScreenModeTest, DrawingOutsideGraphicsModeRaisesFiveAndDrawsNothing) {
  HeadlessHost host(withoutDisplay());
  Screen screen(host);
  // The calls are kept as closures so that each runs inside its own errorOf and one failure does
  // not hide the next.
  const std::vector<std::function<void()>> calls = {
      [&] {
        screen.drawLine({0, 0}, {10, 0}, 7);
      },
      [&] {
        screen.drawBox({0, 0}, {10, 10}, 7);
      },
      [&] {
        screen.fillBox({0, 0}, {10, 10}, 7);
      },
      [&] {
        screen.setPixel({0, 0}, 7);
      },
      [&] {
        screen.getPixel({0, 0});
      },
  };
  for (std::size_t i = 0; i < calls.size(); ++i) {
    EXPECT_EQ(errorOf(calls[i]), 5) << "call " << i;
  }
  // Each drawing call above would have coloured (0, 0), so this one pixel is enough to show that
  // nothing was drawn. Unlike getPixel, pixelAt can be read outside graphics mode.
  EXPECT_EQ(screen.pixelAt(0, 0), 0);
}

TEST_F(ScreenTest, SecondSetGraphicsModeChangesNothing) {
  screen.setPixel({3, 4}, 9);
  screen.locateText(7, 12);
  // The generation is compared as well as the pixel and the cursor, so a second call that redrew
  // the same picture would still be noticed.
  const auto generation = screen.framebuffer().generation;

  screen.setGraphicsMode();

  EXPECT_EQ(screen.getPixel({3, 4}), 9);
  EXPECT_EQ(screen.textRow(), 7);
  EXPECT_EQ(screen.textColumn(), 12);
  EXPECT_EQ(screen.framebuffer().generation, generation);
}

TEST_F(ScreenTest, EveryChangeTouchesTheFramebuffer) {
  // The order matters for setPixel: fillBox has already given (0, 0) colour 7, so the generation
  // must rise even when the pixel keeps its value.
  const std::vector<std::function<void()>> changes = {
      [&] { screen.drawLine({0, 0}, {10, 0}, 7); }, [&] { screen.drawBox({0, 0}, {10, 10}, 7); },
      [&] { screen.fillBox({0, 0}, {10, 10}, 7); }, [&] { screen.setPixel({0, 0}, 7); },
      [&] { screen.printText("A", false); },        [&] { screen.clearScreen(); },
  };
  for (std::size_t i = 0; i < changes.size(); ++i) {
    const auto before = screen.framebuffer().generation;
    changes[i]();
    EXPECT_GT(screen.framebuffer().generation, before) << "change " << i;
  }
}

TEST(ColourArgumentTest, LowByteCountsAndAboveFifteenIsFifteen) {
  // The low byte is taken first and capped second: 261 is 256 + 5 and gives 5, while -1 has the
  // low byte 255 and gives 15. Capping first would turn 256 into 15 instead of 0.
  const std::vector<std::pair<int, int>> cases = {
      {0, 0},   {5, 5},   {15, 15}, {16, 15},  {17, 15},    {255, 15},
      {256, 0}, {261, 5}, {-1, 15}, {-256, 0}, {-32768, 0}, {32767, 15},
  };
  for (const auto& [argument, colour] : cases) {
    EXPECT_EQ(colourFromArgument(argument), colour) << argument;
  }
}

TEST(CoordinateArgumentTest, RoundsHalvesToEvenAndKeepsLowSixteenBits) {
  // Rounding comes before the cut to a signed 16-bit value: 639.5 goes to the even 640, 65541 -
  // 65536 leaves 5, and 32768 wraps to -32768. 1e20 is a multiple of 65536, so its low bits are 0;
  // NaN gives 0 too.
  const std::vector<std::pair<double, int>> cases = {
      {2.5, 2},          {3.5, 4},     {-2.5, -2},       {-3.5, -4},        {0.4999, 0},
      {7.0, 7},          {639.5, 640}, {32767.0, 32767}, {32768.0, -32768}, {65541.0, 5},
      {-32769.0, 32767}, {1e20, 0},    {NAN, 0},
  };
  for (const auto& [value, coordinate] : cases) {
    EXPECT_EQ(coordinateFromReal(value), coordinate) << value;
  }
  EXPECT_EQ(pointFromReals(10.5, 11.5), (Point{10, 12}));
}

TEST_F(ScreenTest, DrawBoxReducesItsColour) {
  const std::vector<std::pair<int, char>> cases = {
      {15, 'F'}, {16, 'F'}, {17, 'F'}, {256, '0'}, {261, '5'}};
  for (const auto& [colour, digit] : cases) {
    // The background is repainted in 7 for each colour, so a box that filled its inside or spilled
    // over its outline would show. The corners are given bottom right first and must still span
    // (1, 1) to (6, 5).
    screen.fillBox({0, 0}, {8, 6}, 7);
    screen.drawBox({6, 5}, {1, 1}, colour);
    std::vector<std::string> expected = {
        "777777777", "7cccccc77", "7c7777c77", "7c7777c77", "7c7777c77", "7cccccc77", "777777777",
    };
    for (auto& row : expected) {
      for (auto& pixel : row) {
        // The letter c marks the outline in the pattern and is replaced by the digit of the
        // reduced colour, so 261 expects '5'.
        pixel = pixel == 'c' ? digit : pixel;
      }
    }
    EXPECT_EQ(region(screen, 0, 0, 9, 7), expected) << "colour " << colour;
  }
}

TEST_F(ScreenTest, DrawBoxClipsEachEdge) {
  // The left and top edges lie at -3 and vanish; they are not moved to the border. What remains is
  // the right edge at x = 2 and the bottom edge at y = 1.
  screen.drawBox({-3, -3}, {2, 1}, 3);
  EXPECT_EQ(region(screen, 0, 0, 4, 3), (std::vector<std::string>{"0030", "3330", "0000"}));
}

TEST_F(ScreenTest, GetPixelOffTheScreenIsMinusOne) {
  screen.setPixel({639, 349}, 9);
  // A black pixel reads 0, so -1 can only mean a point off the screen. The last case is the bottom
  // right corner, the highest valid x and y.
  const std::vector<std::pair<Point, int>> cases = {
      {{-1, 0}, -1}, {{640, 0}, -1}, {{0, 350}, -1}, {{0, -1}, -1}, {{0, 0}, 0}, {{639, 349}, 9},
  };
  for (const auto& [point, colour] : cases) {
    EXPECT_EQ(screen.getPixel(point), colour) << point.x << "," << point.y;
  }
}

TEST_F(ScreenTest, SetPixelOffTheScreenChangesNothing) {
  const auto before = screen.framebuffer().pixels;
  // The point (700, 10) is the telling one: without a check on x, the offset 10 * 640 + 700 would
  // land on column 60 of row 11. The call raises no error either.
  for (Point point : {Point{700, 10}, Point{-1, 0}, Point{0, 350}}) {
    EXPECT_EQ(errorOf([&] { screen.setPixel(point, 12); }), 0);
  }
  EXPECT_EQ(screen.framebuffer().pixels, before);
}

TEST_F(ScreenTest, FillBoxCornersInEitherOrder) {
  screen.fillBox({575, 290}, {525, 240}, 6);
  const auto reversed = screen.framebuffer().pixels;
  screen.clearScreen();
  screen.fillBox({525, 240}, {575, 290}, 6);

  EXPECT_EQ(screen.framebuffer().pixels, reversed);
  // Both corners belong to the box: 525 to 575 is 51 columns and 240 to 290 is 51 rows.
  EXPECT_EQ(std::count(reversed.begin(), reversed.end(), 6), 51 * 51);
  EXPECT_EQ(region(screen, 524, 239, 3, 3), (std::vector<std::string>{"000", "066", "066"}));
  EXPECT_EQ(region(screen, 574, 289, 3, 3), (std::vector<std::string>{"660", "660", "000"}));
}

TEST_F(ScreenTest, FillBoxClampsToTheScreen) {
  // A box partly on the screen is cut to it: x from -5 to 2 leaves columns 0 to 2, and y from -5
  // to 1 leaves rows 0 and 1.
  screen.fillBox({2, 1}, {-5, -5}, 12);
  EXPECT_EQ(region(screen, 0, 0, 4, 3), (std::vector<std::string>{"CCC0", "CCC0", "0000"}));

  screen.clearScreen();
  screen.fillBox({637, 348}, {1000, 2000}, 4);
  EXPECT_EQ(region(screen, 636, 347, 4, 3), (std::vector<std::string>{"0000", "0444", "0444"}));

  screen.clearScreen();
  const auto blank = screen.framebuffer().pixels;
  // Boxes wholly outside must be dropped, not clamped. Pulling both corners of the first to the
  // nearest column would paint a line at x = 639, and the second would paint one at x = 0.
  screen.fillBox({640, 0}, {700, 10}, 4);
  screen.fillBox({-10, -10}, {-1, 400}, 4);
  EXPECT_EQ(screen.framebuffer().pixels, blank);
}

// Rows are written several pixels at a time: every width, up to two such runs and a tail,
// fills exactly its columns, also against the right edge of the screen.
TEST_F(ScreenTest, FillBoxOfEveryWidthFillsExactlyItsColumns) {
  // The second start is 623, where the widest box, 17 pixels, ends exactly in the last column,
  // 639.
  for (int left : {3, 640 - 17}) {
    for (int width = 1; width <= 17; ++width) {
      screen.clearScreen();
      screen.fillBox({left, 5}, {left + width - 1, 6}, 9);
      const auto& pixels = screen.framebuffer().pixels;
      // The count over the whole screen catches pixels written outside the box, and the region
      // check below catches gaps inside it.
      EXPECT_EQ(std::count(pixels.begin(), pixels.end(), 9), 2 * width) << left << " " << width;
      EXPECT_EQ(region(screen, left, 5, width, 2),
                std::vector<std::string>(2, std::string(width, '9')))
          << left << " " << width;
    }
  }
}

TEST_F(ScreenTest, StraightLinesAreCutAtTheEdges) {
  screen.drawLine({1000, 5}, {-100, 5}, 2);
  screen.drawLine({3, -50}, {3, 400}, 2);
  for (int x = 0; x < screenWidth; ++x) {
    ASSERT_EQ(screen.pixelAt(x, 5), 2) << x;
    // Above and below the horizontal line the screen is blank, except at x = 3, where the vertical
    // line gives 2 + 2 = 4.
    ASSERT_EQ(screen.pixelAt(x, 4) + screen.pixelAt(x, 6), x == 3 ? 4 : 0) << x;
  }
  for (int y = 0; y < screenHeight; ++y) {
    ASSERT_EQ(screen.pixelAt(3, y), 2) << y;
  }
  // The two lines share the pixel (3, 5), which is counted once: 640 + 350 - 1 = 989.
  EXPECT_EQ(std::count(screen.framebuffer().pixels.begin(), screen.framebuffer().pixels.end(), 2),
            screenWidth + screenHeight - 1);
}

TEST_F(ScreenTest, LineWhollyOffTheScreenDrawsNothing) {
  const auto blank = screen.framebuffer().pixels;
  screen.drawLine({-5, -5}, {-1, -20}, 9);
  // Both ends of this line span a rectangle that overlaps the screen, but its points satisfy x + y
  // = -1 and pass the corner outside, from (-1, 0) to (0, -1). A test of the bounding rectangle
  // alone would not settle it.
  screen.drawLine({-3, 2}, {2, -3}, 9);
  screen.drawLine({0, 350}, {639, 360}, 9);
  EXPECT_EQ(screen.framebuffer().pixels, blank);
}

TEST_F(ScreenTest, DiagonalLinesSamePixelsEitherWay) {
  struct Case {
    Point first;
    Point second;
    std::vector<std::string> pixels;
  };
  // In the first case y is half of x, so x = 1 gives 0.5 and x = 3 gives 1.5; both go to the
  // larger y, 1 and 2. The second case is steeper than 1 and steps along y, with x = 1.5 at y = 2
  // going to 2. The last is a single point.
  const std::vector<Case> cases = {
      {{0, 0}, {4, 2}, {"F0000", "0FF00", "000FF", "00000", "00000"}},
      {{1, 0}, {2, 4}, {"0F000", "0F000", "00F00", "00F00", "00F00"}},
      {{-2, 3}, {3, -2}, {"0F000", "F0000", "00000", "00000", "00000"}},
      {{2, 2}, {2, 2}, {"00000", "00000", "00F00", "00000", "00000"}},
  };
  for (const auto& c : cases) {
    // Halves must go the same way whichever end comes first, or the reversed line would differ at
    // the pixels that lie exactly between two rows or columns.
    for (bool reversed : {false, true}) {
      screen.clearScreen();
      screen.drawLine(reversed ? c.second : c.first, reversed ? c.first : c.second, 15);
      EXPECT_EQ(region(screen, 0, 0, 5, 5), c.pixels)
          << c.first.x << "," << c.first.y << " reversed " << reversed;
    }
  }
}

TEST_F(ScreenTest, LineFromFarOffTheScreen) {
  // The distance between the ends is 2 * INT_MAX, more than an int holds. The line is y = x, so it
  // crosses the screen from (0, 0) to (349, 349), one pixel in each of the 350 rows.
  screen.drawLine({-INT_MAX, -INT_MAX}, {INT_MAX, INT_MAX}, 5);
  const auto& pixels = screen.framebuffer().pixels;
  EXPECT_EQ(std::count(pixels.begin(), pixels.end(), 5), screenHeight);
  EXPECT_EQ(screen.pixelAt(0, 0), 5);
  EXPECT_EQ(screen.pixelAt(349, 349), 5);
  EXPECT_EQ(screen.pixelAt(200, 201), 0);
}

// Slopes just off 1 and -1 across the whole range of int: each step's share of the rise is a
// product past 64 bits, and each pixel on the screen must still be the rounded one.
TEST_F(ScreenTest, FarOffLinesRoundEveryPixelExactly) {
  // Near the screen half of the missing 1000 has built up, so y is x - 500 once rounded, and the
  // line shows from x = 500 to 639, which is 140 pixels.
  screen.drawLine({-INT_MAX, -INT_MAX}, {INT_MAX, INT_MAX - 1000}, 5);
  // Here y is 388.5 - x plus a tiny share, about 0.000007 at x = 40. That share puts the value
  // just above the half, so it rounds to 389 - x.
  screen.drawLine({-INT_MAX, INT_MAX}, {INT_MAX, -INT_MAX + 777}, 6);
  const auto& pixels = screen.framebuffer().pixels;
  EXPECT_EQ(std::count(pixels.begin(), pixels.end(), 5), 140);
  EXPECT_EQ(std::count(pixels.begin(), pixels.end(), 6), screenHeight);
  for (int x = 500; x < screenWidth; ++x) {
    EXPECT_EQ(screen.pixelAt(x, x - 500), 5) << x;
  }
  for (int x = 40; x <= 389; ++x) {
    EXPECT_EQ(screen.pixelAt(x, 389 - x), 6) << x;
  }
}

}  // namespace
}  // namespace pixboard
