// Image blocks: the exact words of a capture, the checks before a put, and the exclusive-or put.
#include "services/image_block.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "host/headless/headless_host.hpp"
#include "services/error.hpp"

#include "tests/support/errors.hpp"
#include "tests/support/hex_rows.hpp"

namespace pixboard {
namespace {

using testing::errorOf;

// Filler for arrays handed to a capture: a word that still holds it afterwards was left alone,
// which lets the tests check the tail past a block.
constexpr std::int16_t untouched = 0x1234;

class ImageBlockTest : public ::testing::Test {
 protected:
  // Captures and puts raise error 5 outside graphics mode, so the mode is set before a test body
  // runs.
  ImageBlockTest() { screen.setGraphicsMode(); }

  // Every pixel in a colour from a fixed pseudo-random sequence.
  void paintNoise(unsigned seed) {
    // The C++ standard fixes the output of mt19937 for a given seed, and a plain remainder avoids
    // the library's distributions, whose results may differ between platforms.
    std::mt19937 numbers(seed);
    for (int y = 0; y < screenHeight; ++y) {
      for (int x = 0; x < screenWidth; ++x) {
        screen.writePixel(x, y, static_cast<int>(numbers() % 16));
      }
    }
  }

  // Draws rows of hexadecimal colour digits with their top-left pixel at the point.
  void paint(Point topLeft, const std::vector<std::string>& rows) {
    testing::drawHexRows(screen.surface(), topLeft, rows);
  }

  // Must stay above the screen: members are built in declaration order, and the screen is built on
  // the host.
  HeadlessHost host{HeadlessOptions{}};
  Screen screen{host};
};

// A row takes one bit per pixel in each of four planes, rounded up to whole bytes. Width 9 needs 2
// bytes per plane, so 8 bytes or 4 words, and 2 header words make 6. Width 43 needs 6 bytes per
// plane, so 12 words a row; 31 rows give 372 + 2 = 374.
TEST(ImageBlockWordsTest, TwoPlusTwoBytesPerPlaneRowTimesHeight) {
  EXPECT_EQ(imageBlockWords(1, 1), 4);
  EXPECT_EQ(imageBlockWords(8, 1), 4);
  EXPECT_EQ(imageBlockWords(9, 1), 6);
  EXPECT_EQ(imageBlockWords(43, 31), 374);
}

TEST_F(ImageBlockTest, CaptureWritesTheExactWords) {
  struct Case {
    std::vector<std::string> pixels;
    std::vector<std::int16_t> words;
  };
  // Words 0 and 1 are width and height; then each row stores its bytes for planes 0 to 3. Colour 5
  // sets planes 0 and 2, so the bytes 80 00 80 00 pair up as 128, 128. At width 43 the sixth byte
  // of a plane holds three pixels, 0xE0, and with the 0xFF before it makes 0xE0FF, which is -7937
  // as a signed word. The case of colours 3 and 8 shows that row 0 finishes its four planes before
  // row 1 starts.
  const std::vector<Case> cases = {
      {{"5"}, {1, 1, 128, 128}},
      {{"FFFFFFFF"}, {8, 1, -1, -1}},
      {{std::string(43, 'F')}, {43, 1, -1, -1, -7937, -1, -1, -7937, -1, -1, -7937, -1, -1, -7937}},
      // Planes 0..3 take the bytes 0x80, 0x40, 0x20, 0x20: two to a word, low half first.
      {{"12C"}, {3, 1, 0x4080, 0x2020}},
      {{"3", "8"}, {1, 2, -32640, 0, 0, -32768}},
      {{"000000001"}, {9, 1, -32768, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    screen.clearScreen();
    // An odd x shows that the leftmost pixel is the top bit whatever the position.
    const Point topLeft{101, 50};
    paint(topLeft, c.pixels);
    // Longer than the longest case, 14 words, so there is a tail to check in each case.
    std::vector<std::int16_t> array(40, untouched);
    // The first string sets the width, so the rows of a case must be equally long.
    const int width = static_cast<int>(c.pixels[0].size());
    const int height = static_cast<int>(c.pixels.size());

    // Both corners belong to the block, hence the - 1.
    captureImage(screen, topLeft, {topLeft.x + width - 1, topLeft.y + height - 1}, array);

    const std::vector<std::int16_t> block(array.begin(), array.begin() + c.words.size());
    EXPECT_EQ(block, c.words) << c.pixels[0];
    EXPECT_TRUE(std::all_of(array.begin() + c.words.size(), array.end(), [](std::int16_t word) {
      return word == untouched;
    })) << c.pixels[0];
  }
}

TEST_F(ImageBlockTest, PreviewCaptureTakes374WordsWithCornersInAnyOrder) {
  paintNoise(1);
  std::vector<std::int16_t> snapshot(401, untouched);
  captureImage(screen, {530, 160}, {572, 190}, snapshot);

  EXPECT_EQ(snapshot[0], 43);
  EXPECT_EQ(snapshot[1], 31);
  EXPECT_TRUE(std::all_of(snapshot.begin() + 374, snapshot.end(),
                          [](std::int16_t word) { return word == untouched; }));
  // The same rectangle from the reversed diagonal and from the other one. Comparing whole arrays
  // also covers the filler after word 374.
  for (auto [first, second] :
       {std::pair{Point{572, 190}, Point{530, 160}}, std::pair{Point{530, 190}, Point{572, 160}}}) {
    std::vector<std::int16_t> again(401, untouched);
    captureImage(screen, first, second, again);
    EXPECT_EQ(again, snapshot) << first.x << "," << first.y;
  }
}

TEST_F(ImageBlockTest, CaptureRefusesWithoutWritingAnything) {
  struct Case {
    Point first;
    Point second;
    std::size_t words;
  };
  // The first two cases lack one word (1 by 1 needs 4). The other three have room to spare, so it
  // is the corner at x -1, x 640 or y 350 that is refused.
  const std::vector<Case> cases = {
      {{530, 160}, {572, 190}, 373},  // one word short
      {{0, 0}, {0, 0}, 3},           {{-1, 0}, {3, 3}, 401},
      {{600, 300}, {640, 310}, 401}, {{0, 349}, {0, 350}, 401},
  };
  paintNoise(2);
  for (const auto& c : cases) {
    std::vector<std::int16_t> array(c.words, untouched);
    EXPECT_EQ(errorOf([&] { captureImage(screen, c.first, c.second, array); }), 5)
        << c.first.x << "," << c.first.y << " words " << c.words;
    EXPECT_EQ(array, std::vector<std::int16_t>(c.words, untouched));
  }
  // One word more than the refused 373 is enough; errorOf gives 0 when nothing is raised.
  std::vector<std::int16_t> exact(374, untouched);
  EXPECT_EQ(errorOf([&] { captureImage(screen, {530, 160}, {572, 190}, exact); }), 0);
}

TEST(ImageBlockModeTest, CaptureAndPutRaiseFiveOutsideGraphicsMode) {
  HeadlessOptions options;
  options.display = false;
  HeadlessHost host(options);
  Screen screen(host);
  // A valid 1 by 1 block of colour 5 that fits at the origin, which leaves the mode as the reason
  // for the error. Had the put gone through, the pixel read below would be 5.
  std::vector<std::int16_t> array = {1, 1, 128, 128};
  EXPECT_EQ(errorOf([&] { captureImage(screen, {0, 0}, {0, 0}, array); }), 5);
  EXPECT_EQ(errorOf([&] { putImageXor(screen, {0, 0}, array); }), 5);
  EXPECT_EQ(screen.pixelAt(0, 0), 0);
}

TEST_F(ImageBlockTest, PutChecksTheBlockAndItsPlace) {
  std::vector<std::int16_t> preview(374, 0);
  preview[0] = 43;
  preview[1] = 31;
  struct Case {
    const char* name;
    Point topLeft;
    std::vector<std::int16_t> array;
    bool puts;
  };
  // The 43 by 31 block fits up to x 597 and y 319, since 597 + 43 = 640 and 319 + 31 = 350. Arrays
  // of one word or none must be refused before a missing header word is read.
  const std::vector<Case> cases = {
      {"reaches the far corner", {597, 319}, preview, true},
      {"one past on the right", {598, 319}, preview, false},
      {"one past at the bottom", {597, 320}, preview, false},
      {"last pixel", {639, 349}, {1, 1, 0, 0}, true},
      {"left of the screen", {-1, 0}, {1, 1, 0, 0}, false},
      {"above the screen", {0, -1}, {1, 1, 0, 0}, false},
      {"right of the screen", {640, 0}, {1, 1, 0, 0}, false},
      {"width 0 (a snapshot never captured)", {0, 0}, {0, 0, 0, 0}, false},
      {"height 0", {0, 0}, {1, 0, 0, 0}, false},
      {"negative width", {0, 0}, {-1, 1, 0, 0}, false},
      {"negative height", {0, 0}, {1, -5, 0, 0}, false},
      {"header claims more than the array", {0, 0}, {43, 31, 0, 0}, false},
      {"one word short",
       {0, 0},
       std::vector<std::int16_t>(preview.begin(), preview.end() - 1),
       false},
      {"no height word", {0, 0}, {1}, false},
      {"empty array", {0, 0}, {}, false},
  };
  paintNoise(3);
  const auto before = screen.framebuffer().pixels;
  for (const auto& c : cases) {
    // The query and the raising check must agree on each case; neither is given the screen.
    EXPECT_EQ(canPutImage(c.topLeft, c.array), c.puts) << c.name;
    EXPECT_EQ(errorOf([&] { checkImagePut(c.topLeft, c.array); }), c.puts ? 0 : 5) << c.name;
    if (!c.puts) {
      EXPECT_EQ(errorOf([&] { putImageXor(screen, c.topLeft, c.array); }), 5) << c.name;
      EXPECT_EQ(screen.framebuffer().pixels, before) << c.name;
    }
  }
}

TEST_F(ImageBlockTest, PutOnColourZeroShowsTheBlockAndTouchesNothingElse) {
  paintNoise(4);
  std::vector<std::int16_t> snapshot(401, 0);
  captureImage(screen, {530, 160}, {572, 190}, snapshot);
  const auto source = screen.framebuffer().pixels;
  screen.clearScreen();
  const auto generation = screen.framebuffer().generation;

  putImageXor(screen, {597, 319}, snapshot);

  EXPECT_GT(screen.framebuffer().generation, generation);
  for (int y = 0; y < screenHeight; ++y) {
    for (int x = 0; x < screenWidth; ++x) {
      // The block ends exactly at the far corner, so the two lower bounds are enough.
      const bool inside = x >= 597 && y >= 319;
      // Pixels lie row by row, and the block moved from (530, 160) to (597, 319): screen pixel
      // (600, 320) must equal source pixel (533, 161). Over colour 0 exclusive-or gives the
      // block's own colour.
      const int expected = inside ? source[(y - 319 + 160) * screenWidth + x - 597 + 530] : 0;
      // An assertion that stops the test, so that one misplaced block does not report thousands of
      // pixels.
      ASSERT_EQ(screen.pixelAt(x, y), expected) << x << "," << y;
    }
  }
}

TEST_F(ImageBlockTest, PutTwiceRestoresTheScreen) {
  paintNoise(5);
  std::vector<std::int16_t> block(501, 0);
  captureImage(screen, {17, 9}, {57, 29}, block);
  paintNoise(6);
  const auto before = screen.framebuffer().pixels;

  // The block is 41 by 21, so (599, 329) is the last place where it fits; x 3 and x 599 do not
  // fall on a byte boundary.
  for (Point at : {Point{3, 5}, Point{0, 0}, Point{599, 329}}) {
    putImageXor(screen, at, block);
    // Without this check a put that did nothing would pass the test.
    EXPECT_NE(screen.framebuffer().pixels, before);
    putImageXor(screen, at, block);
    EXPECT_EQ(screen.framebuffer().pixels, before) << at.x << "," << at.y;
  }
}

TEST_F(ImageBlockTest, PutCombinesByExclusiveOrAndIgnoresPaddingBits) {
  // A block three pixels wide whose plane bytes are all ones: the five padding bits of each
  // plane byte must leave pixels 3 to 7 alone.
  const std::vector<std::int16_t> block = {3, 1, -1, -1};
  paint({10, 10}, {"05A0000000"});
  putImageXor(screen, {10, 10}, block);
  // Starts at x 9, one pixel left of the block. Colours 0, 5 and 10 combined with 15 give 15, 10
  // and 5.
  const std::vector<int> expected = {0, 15, 10, 5, 0, 0, 0, 0, 0, 0, 0};
  for (int x = 9; x < 20; ++x) {
    EXPECT_EQ(screen.pixelAt(x, 10), expected[x - 9]) << x;
  }
  EXPECT_EQ(screen.pixelAt(10, 11), 0);
}

// On a surface of its own size, with no host: its edges, not the screen's, bound the capture
// and the put, and a block taken from one surface shows the same pixels on another.
TEST(ImageBlockSurfaceTest, TheSurfaceEdgesBoundCaptureAndPut) {
  Surface source(3, 2);
  testing::drawHexRows(source, {0, 0}, {"1F0", "85C"});
  std::vector<std::int16_t> block(8, untouched);
  EXPECT_EQ(errorOf([&] { captureImage(source, {0, 0}, {3, 1}, block); }), 5);
  EXPECT_EQ(errorOf([&] { captureImage(source, {0, 0}, {2, 2}, block); }), 5);
  EXPECT_EQ(block, std::vector<std::int16_t>(8, untouched));
  captureImage(source, {2, 1}, {0, 0}, block);

  struct Case {
    Point topLeft;
    bool puts;
  };
  // The block is 3 by 2 and the target 4 by 2, so x 0 and x 1 fit in row 0; x 2 would need a fifth
  // column and y 1 a third row.
  const Case cases[] = {{{1, 0}, true}, {{2, 0}, false}, {{1, 1}, false}, {{-1, 0}, false}};
  for (const Case& c : cases) {
    Surface target(4, 2);
    // Lies under the block's last pixel, colour 12, so that pixel must become 12 ^ 6 = 10 and not
    // a plain copy.
    target.set(3, 1, 6);
    EXPECT_EQ(canPutImage(target, c.topLeft, block), c.puts) << c.topLeft.x << "," << c.topLeft.y;
    if (!c.puts) {
      EXPECT_EQ(errorOf([&] { putImageXor(target, c.topLeft, block); }), 5);
      continue;
    }
    putImageXor(target, c.topLeft, block);
    const std::vector<int> expected = {0, 1, 15, 0, 0, 8, 5, 12 ^ 6};
    for (int y = 0; y < 2; ++y) {
      for (int x = 0; x < 4; ++x) {
        EXPECT_EQ(target.at(x, y), expected[y * 4 + x]) << x << "," << y;
      }
    }
  }
}

}  // namespace
}  // namespace pixboard
