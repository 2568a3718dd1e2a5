// Pictures to drawings and back, checked against the block layout read independently.
#include "convert/picture.hpp"

#include <gtest/gtest.h>

#include "tests/convert/png_fixtures.hpp"
#include "tests/support/block_pixels.hpp"
#include "tests/support/drawing_file_scenarios.hpp"
#include "tests/support/errors.hpp"

namespace pixboard {
namespace {

using testing::blockPixel;

Drawing drawingOf(const std::vector<int>& words) {
  Drawing drawing{};
  std::copy(words.begin(), words.end(), drawing.begin());
  return drawing;
}

TEST(DrawingOfPicture, ThePictureSitsInsideAZeroMarginAndTheLastWordsAreZero) {
  Picture picture{42, 30, std::vector<std::uint8_t>(42 * 30)};
  for (int y = 0; y < 30; ++y) {
    for (int x = 0; x < 42; ++x) {
      picture.colours[y * 42 + x] = static_cast<std::uint8_t>(testing::stripeColour(x, y));
    }
  }
  const Drawing drawing = drawingOfPicture(picture);
  EXPECT_EQ(drawing[0], 43);
  EXPECT_EQ(drawing[1], 31);
  for (int x = 0; x < 43; ++x) {
    for (int y = 0; y < 31; ++y) {
      const int expected = x == 0 || y == 0 ? 0 : testing::stripeColour(x - 1, y - 1);
      ASSERT_EQ(blockPixel(drawing, x, y), expected) << x << ", " << y;
    }
  }
  for (int word = 374; word < 401; ++word) {
    EXPECT_EQ(drawing[word], 0);
  }
  EXPECT_EQ(pictureOfDrawing(drawing, Extent::picture), picture);
}

// Margin colours and words at both ends of the range come back as they were, as long as the
// unused bits of each plane-row (the low five of its sixth byte) are clear.
TEST(PictureOfDrawing, TheWholeBlockComesBackExactly) {
  std::vector<int> words = testing::blankDrawingWords();
  const int extremes[] = {-32768, 32767, -1, -32767, 32766, 1};
  for (int i = 2; i < 374; ++i) {
    const bool lastWordOfPlaneRow = (i - 2) % 3 == 2;
    words[i] =
        lastWordOfPlaneRow ? static_cast<std::int16_t>(0xE0FF & (i * 40503)) : extremes[i % 6];
  }
  const Drawing drawing = drawingOf(words);
  const Picture block = pictureOfDrawing(drawing, Extent::block);
  ASSERT_EQ(block.width, 43);
  ASSERT_EQ(block.height, 31);
  EXPECT_EQ(block.at(0, 5), blockPixel(drawing, 0, 5));
  EXPECT_EQ(block.at(42, 30), blockPixel(drawing, 42, 30));
  EXPECT_EQ(drawingOfPicture(block), drawing);
}

// The editor puts whatever block the file holds at the capture rectangle's corner; the picture
// is what the preview then shows.
TEST(PictureOfDrawing, ASmallerBlockShowsAsTheEditorShowsIt) {
  std::vector<int> words(401, 0);
  words[0] = 8;
  words[1] = 2;
  words[2] = 0x00FF;  // row 0: plane 0 all set, plane 1 clear
  words[4] = 0x4000;  // row 1: plane 0 clear, plane 1 pixel 1 set
  const Picture picture = pictureOfDrawing(drawingOf(words), Extent::picture);
  EXPECT_EQ(picture.at(0, 0), 2);  // block pixel (1, 1)
  EXPECT_EQ(picture.at(1, 0), 0);
  EXPECT_EQ(picture.at(7, 0), 0);
  EXPECT_EQ(pictureOfDrawing(drawingOf(words), Extent::block).at(7, 0), 1);
}

TEST(PictureOfDrawing, ABlockThatCannotBeShownRaisesFive) {
  std::vector<int> words = testing::blankDrawingWords();
  words[0] = 111;  // 30 words, but it reaches x = 640 from x = 530
  words[1] = 1;
  EXPECT_EQ(testing::errorOf([&] { pictureOfDrawing(drawingOf(words), Extent::picture); }), 5);
}

}  // namespace
}  // namespace pixboard
