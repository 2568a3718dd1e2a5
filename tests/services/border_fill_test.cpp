// borderFill on a surface of the screen's size and on small ones, with no host: small pictures
// written as strings of colour digits, the edges, the largest fills, and random pictures against
// a plain pixel-by-pixel flood; on the screen, that a fill presents once.
#include "services/border_fill.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "host/headless/headless_host.hpp"
#include "tests/support/hex_rows.hpp"

namespace pixboard {
namespace {

using Picture = std::vector<std::string>;

class BorderFillTest : public ::testing::Test {
 protected:
  void fillScreen(int colour) {
    for (int y = 0; y < screenHeight; ++y) {
      std::fill_n(surface_.row(y), screenWidth, static_cast<std::uint8_t>(colour));
    }
  }

  // Every pixel of the surface, row by row.
  std::vector<std::uint8_t> pixels() const {
    return {surface_.row(0), surface_.row(0) + screenWidth * screenHeight};
  }

  // One hexadecimal digit per pixel, rows from the top.
  void draw(Point origin, const Picture& picture) {
    testing::drawHexRows(surface_, origin, picture);
  }

  Picture read(Point origin, int width, int height) const {
    return testing::hexRows(surface_, origin, width, height);
  }

  Surface surface_{screenWidth, screenHeight};
};

struct PictureCase {
  const char* name;
  Picture before;
  Point seed;  // within the picture
  Picture after;
};

// Each picture sits on a screen of the border colour 4 and is filled with 4 from its seed.
const PictureCase pictureCases[] = {
    {"ClosedOutline",
     {"44444", "40004", "40104", "40004", "44444"},
     {2, 1},
     {"44444", "44444", "44444", "44444", "44444"}},
    {"OnlyTheSideOfTheSeed",
     {"44444", "40404", "40404", "40404", "44444"},
     {1, 2},
     {"44444", "44404", "44404", "44404", "44444"}},
    {"AreasMeetingAtACornerStaySeparate",
     {"0044", "0044", "4400", "4400"},
     {0, 0},
     {"4444", "4444", "4400", "4400"}},
    // The bottom run sticks out right of the run above it: the fill has to look back up there
    // to reach the pocket at the top right.
    {"LooksBackRight",
     {"4444444", "4044004", "4044404", "4000004", "4444444"},
     {1, 1},
     {"4444444", "4444444", "4444444", "4444444", "4444444"}},
    {"LooksBackLeft",
     {"4444444", "4004404", "4044404", "4000004", "4444444"},
     {5, 1},
     {"4444444", "4444444", "4444444", "4444444", "4444444"}},
    // A spiral: every turn needs a run that leaves its parent's columns.
    {"Spiral",
     {"444444444", "400000004", "404444404", "404000404", "404040404", "404440404", "400000404",
      "444444404", "400000004", "444444444"},
     {3, 4},
     {"444444444", "444444444", "444444444", "444444444", "444444444", "444444444", "444444444",
      "444444444", "444444444", "444444444"}},
    {"SeedOnTheBorderPaintsNothing", {"444", "404", "444"}, {0, 0}, {"444", "404", "444"}},
};

TEST_F(BorderFillTest, FillsExactlyTheAreaAroundTheSeed) {
  for (const PictureCase& c : pictureCases) {
    SCOPED_TRACE(c.name);
    fillScreen(4);
    const Point origin{300, 100};
    draw(origin, c.before);
    borderFill(surface_, {origin.x + c.seed.x, origin.y + c.seed.y}, 4);
    EXPECT_EQ(read(origin, static_cast<int>(c.before[0].size()), static_cast<int>(c.before.size())),
              c.after);
  }
}

TEST(BorderFillScreenTest, FloodsTheWholeScreenAndPresentsOnce) {
  HeadlessHost host(HeadlessOptions{});
  Screen screen(host);
  screen.setGraphicsMode();
  const auto generation = screen.framebuffer().generation;
  borderFill(screen, {320, 175}, 4);
  for (std::uint8_t pixel : screen.framebuffer().pixels) {
    ASSERT_EQ(pixel, 4);
  }
  EXPECT_EQ(screen.framebuffer().generation, generation + 1);
}

TEST_F(BorderFillTest, TheScreenEdgesBoundTheFillWithoutWrapping) {
  // A border column at x = 1: filling column 0 must not spill into x = 639 of the row above.
  for (int y = 0; y < screenHeight; ++y) {
    surface_.set(1, y, 4);
  }
  borderFill(surface_, {0, 100}, 4);
  EXPECT_EQ(surface_.at(0, 0), 4);
  EXPECT_EQ(surface_.at(0, 349), 4);
  EXPECT_EQ(surface_.at(639, 99), 0);
  EXPECT_EQ(surface_.at(2, 100), 0);
}

// A surface of its own size: its edges, not the screen's, bound the fill, and rows of any width
// do not run into each other.
TEST(BorderFillSurfaceTest, ASmallSurfaceFillsWithinItsOwnEdges) {
  struct Case {
    const char* name;
    Picture before;
    Point seed;
    Picture after;
  };
  const Case cases[] = {
      {"WallOfTheLeftColumn", {"04000", "04000", "04000"}, {0, 1}, {"44000", "44000", "44000"}},
      {"WallOfTheRightColumn", {"00040", "00040"}, {4, 0}, {"00044", "00044"}},
      {"WideRowsPastAWord",
       {"0000000000040000000", "4444444444444444440", "0000000000000000000"},
       {0, 2},
       {"0000000000044444444", "4444444444444444444", "4444444444444444444"}},
      {"OnePixel", {"0"}, {0, 0}, {"4"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int width = static_cast<int>(c.before[0].size());
    const int height = static_cast<int>(c.before.size());
    Surface surface(width, height);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        surface.set(x, y, static_cast<std::uint8_t>(c.before[y][x] - '0'));
      }
    }
    EXPECT_TRUE(borderFill(surface, c.seed, 4));
    Picture after;
    for (int y = 0; y < height; ++y) {
      after.emplace_back();
      for (int x = 0; x < width; ++x) {
        after.back() += static_cast<char>('0' + surface.at(x, y));
      }
    }
    EXPECT_EQ(after, c.after);
  }
}

TEST_F(BorderFillTest, SeedOffTheScreenPaintsNothing) {
  for (Point seed : {Point{-1, 0}, Point{640, 10}, Point{10, 350}, Point{0, -1}}) {
    EXPECT_FALSE(borderFill(surface_, seed, 4));
  }
  for (std::uint8_t pixel : pixels()) {
    ASSERT_EQ(pixel, 0);
  }
}

TEST_F(BorderFillTest, ColourAboveFifteenPaintsFifteen) {
  borderFill(surface_, {0, 0}, 20);
  EXPECT_EQ(surface_.at(639, 349), 15);
}

TEST_F(BorderFillTest, AnotherBorderColourPaintsEveryReachablePixelThatIsNotBorder) {
  fillScreen(1);
  draw({300, 100}, {"11111", "12031", "10211", "11111"});
  borderFill(surface_, {301, 101}, 2, 1);
  EXPECT_EQ(read({300, 100}, 5, 4), (Picture{"11111", "12221", "12211", "11111"}));
}

// The most runs the screen can hold: every odd row is cut into 320 one-pixel runs, all of them
// joined through the even rows. The queue's store must never run out.
TEST_F(BorderFillTest, TheMostRunsAScreenCanHoldNeverExhaustTheQueue) {
  for (int y = 1; y < screenHeight; y += 2) {
    for (int x = 1; x < screenWidth; x += 2) {
      surface_.set(x, y, 4);
    }
  }
  borderFill(surface_, {0, 0}, 4);
  for (std::uint8_t pixel : pixels()) {
    ASSERT_EQ(pixel, 4);
  }
}

// The plain flood: every pixel reached by steps left, right, up and down through pixels not of
// the border colour takes the paint colour. With another border colour, a run (a row's stretch
// between border pixels) that is all of the paint colour already stops the fill, unless it
// holds the seed.
void referenceFill(std::vector<std::uint8_t>& pixels, Point seed, std::uint8_t paint,
                   std::uint8_t border) {
  const auto at = [](Point p) { return static_cast<std::size_t>(p.y * screenWidth + p.x); };
  const std::vector<std::uint8_t> before = pixels;
  const auto runStart = [&](Point p) {
    while (p.x > 0 && before[at({p.x - 1, p.y})] != border) {
      --p.x;
    }
    return p;
  };
  const Point seedRun = runStart(seed);
  const auto passable = [&](Point p) {
    if (before[at(p)] == border) {
      return false;
    }
    const Point start = runStart(p);
    if (border == paint || (start.x == seedRun.x && start.y == seedRun.y)) {
      return true;
    }
    for (int x = start.x; x < screenWidth && before[at({x, p.y})] != border; ++x) {
      if (before[at({x, p.y})] != paint) {
        return true;
      }
    }
    return false;
  };
  if (before[at(seed)] == border) {
    return;
  }
  std::vector<bool> reached(pixels.size(), false);
  std::vector<Point> stack{seed};
  reached[at(seed)] = true;
  while (!stack.empty()) {
    const Point p = stack.back();
    stack.pop_back();
    pixels[at(p)] = paint;
    for (Point n :
         {Point{p.x - 1, p.y}, Point{p.x + 1, p.y}, Point{p.x, p.y - 1}, Point{p.x, p.y + 1}}) {
      if (Screen::onScreen(n.x, n.y) && !reached[at(n)] && passable(n)) {
        reached[at(n)] = true;
        stack.push_back(n);
      }
    }
  }
}

class BorderFillComparisonTest : public BorderFillTest {
 protected:
  void expectLikeThePlainFlood(Point seed, int paint, int border) {
    std::vector<std::uint8_t> expected = pixels();
    referenceFill(expected, seed, static_cast<std::uint8_t>(paint),
                  static_cast<std::uint8_t>(border == defaultBorder ? paint : border));
    borderFill(surface_, seed, paint, border);
    ASSERT_TRUE(expected == pixels());
  }
};

TEST_F(BorderFillComparisonTest, RandomPicturesFillLikeThePlainFlood) {
  std::mt19937 random(2024);
  for (int round = 0; round < 16; ++round) {
    SCOPED_TRACE(round);
    // Denser borders in later rounds: from wide open areas to a maze of small pockets. Every
    // other round uses a border colour of its own, with pixels of the paint colour about.
    const unsigned borderPercent = 20 + 2 * static_cast<unsigned>(round);
    const int border = round % 2 == 0 ? defaultBorder : 5;
    for (int y = 0; y < screenHeight; ++y) {
      for (int x = 0; x < screenWidth; ++x) {
        const bool isBorder = random() % 100 < borderPercent;
        surface_.set(x, y,
                     static_cast<std::uint8_t>(isBorder ? (border == defaultBorder ? 4 : 5)
                                                        : static_cast<int>(random() % 5)));
      }
    }
    const Point seed{static_cast<int>(random() % screenWidth),
                     static_cast<int>(random() % screenHeight)};
    expectLikeThePlainFlood(seed, 4, border);
  }
}

// Pictures of thin walls in the fill colour 4, where runs are one pixel wide, wide ones lie
// beside narrow ones, and runs reach the screen's edges.
struct WallPicture {
  const char* name;
  bool (*isWall)(int x, int y);
  Point seed;
};

int ringDistance(int x, int y) {
  return std::max(std::abs(x - 320), std::abs(y - 175));
}

const WallPicture wallPictures[] = {
    {"RingsWithOpenings",
     [](int x, int y) {
       const int d = ringDistance(x, y);
       const bool gap = x == 320 && y == ((d / 2) % 2 == 0 ? 175 - d : 175 + d);
       return d % 2 == 1 && d < 175 && !gap;
     },
     {320, 175}},
    {"ClosedRingsSeedOutside",
     [](int x, int y) { return ringDistance(x, y) % 2 == 1 && ringDistance(x, y) < 175; },
     {364, 175}},
    {"ThinSerpentine",
     [](int x, int y) { return x % 2 == 1 && y != ((x / 2) % 2 == 0 ? 349 : 0); },
     {0, 0}},
    {"Checkerboard1px", [](int x, int y) { return (x + y) % 2 == 0; }, {1, 0}},
    {"Checkerboard8px", [](int x, int y) { return (x / 8 + y / 8) % 2 == 0; }, {8, 0}},
    // Combs: teeth one to nine pixels wide, hanging from a bar, so that narrow runs meet wide
    // ones that leave their word on either side.
    {"Combs", [](int x, int y) { return y % 12 != 0 && x % (y % 12 + 2) == 0; }, {639, 0}},
    {"StaircaseToTheRightEdge",
     [](int x, int y) { return x == (y * 7) % 640 && y % 3 != 0; },
     {639, 349}},
    // Cells one pixel wide between walls one pixel thick, about half the walls between cells
    // open: passages that turn at every cell, across tiles of the screen in every direction and
    // into the last, shorter row of them.
    {"OnePixelPassages",
     [](int x, int y) {
       const bool between = x % 2 == 1 || y % 2 == 1;
       const bool opened = (x % 2 != y % 2) && (x * 7919 + y * 104729) % 97 < 48;
       return between && !opened;
     },
     {0, 0}},
};

TEST_F(BorderFillComparisonTest, WallPicturesFillLikeThePlainFlood) {
  for (const WallPicture& picture : wallPictures) {
    SCOPED_TRACE(picture.name);
    for (int y = 0; y < screenHeight; ++y) {
      for (int x = 0; x < screenWidth; ++x) {
        surface_.set(x, y, picture.isWall(x, y) ? 4 : 0);
      }
    }
    expectLikeThePlainFlood(picture.seed, 4, defaultBorder);
  }
}

}  // namespace
}  // namespace pixboard
