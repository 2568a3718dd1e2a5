// The window scaler and the change finder: exact output pixels at the seams, the letterbox, and
// that redrawing only a changed rectangle leaves the same window as a full redraw.
#include "host/common/frame_scaler.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "host/common/frame_changes.hpp"

namespace pixboard {
namespace {

constexpr std::uint32_t white = 0xFFFFFF;
constexpr std::uint32_t marginBlack = 0xFF000000;  // told apart from colour 0 in these tests

// A window-sized buffer, starting out in a colour no render writes.
struct Window {
  int width;
  int height;
  std::vector<std::uint32_t> pixels;

  Window(int w, int h) : width(w), height(h), pixels(static_cast<std::size_t>(w) * h, 0xDEADBEEF) {}
  PixelTarget target() { return {pixels.data(), width, height, width}; }
  std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

FrameScaler scalerFor(int width, int height) {
  FrameScaler scaler;
  scaler.setColours(paletteRgb, marginBlack);
  scaler.resize(width, height);
  return scaler;
}

Window renderAll(const Framebuffer& framebuffer, int width, int height) {
  Window window(width, height);
  FrameScaler scaler = scalerFor(width, height);
  scaler.renderAll(framebuffer.pixels.data(), window.target());
  return window;
}

void paintRow(Framebuffer& framebuffer, int y, std::uint8_t colour) {
  std::fill_n(framebuffer.pixels.begin() + y * screenWidth, screenWidth, colour);
}

// Every pixel a different-looking colour, so that a wrong tap shows.
Framebuffer noise(std::uint32_t seed) {
  Framebuffer framebuffer;
  for (std::uint8_t& pixel : framebuffer.pixels) {
    seed = seed * 1664525u + 1013904223u;
    pixel = static_cast<std::uint8_t>(seed >> 28);
  }
  return framebuffer;
}

TEST(FrameScaler, BlendsEachByteOfAPixelOnItsOwn) {
  EXPECT_EQ(blendPixels(0xFF0000FF, 0x00FF0000, 128), 0x7F7F007Fu);
  EXPECT_EQ(blendPixels(0x12345678, 0x9ABCDEF0, 0), 0x12345678u);
  EXPECT_EQ(blendPixels(0xFFFFFFFF, 0xFFFFFFFF, 255), 0xFFFFFFFFu);
}

TEST(FrameScaler, LetterboxIsTheLargestCentred4By3Rectangle) {
  const struct {
    int width, height;
    PixelRect expected;
  } cases[] = {
      {1280, 960, {0, 0, 1280, 960}},   {1920, 1080, {240, 0, 1440, 1080}},
      {800, 1000, {0, 200, 800, 600}},  {641, 481, {0, 0, 641, 480}},
      {1366, 768, {171, 0, 1024, 768}}, {0, 0, {0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(letterboxRect(c.width, c.height), c.expected) << c.width << "x" << c.height;
  }
}

TEST(FrameScaler, ColumnsAreCopiedOrReplicatedAtWholeMultiples) {
  // The source column of the first window columns and of the last, written out.
  struct Case {
    int multiple;
    std::vector<int> firstColumns;
    int lastColumn;
  };
  const Case cases[] = {
      {1, {0, 1, 2, 3, 4, 5}, 639},
      {2, {0, 0, 1, 1, 2, 2}, 639},
      {3, {0, 0, 0, 1, 1, 1}, 639},
  };
  for (const Case& c : cases) {
    const FrameScaler scaler = scalerFor(screenWidth * c.multiple, 480 * c.multiple);
    const auto& columns = scaler.columnTaps();
    ASSERT_EQ(columns.size(), static_cast<std::size_t>(screenWidth * c.multiple));
    for (std::size_t x = 0; x < c.firstColumns.size(); ++x) {
      EXPECT_EQ(columns[x].first, c.firstColumns[x]) << c.multiple << " " << x;
    }
    EXPECT_EQ(columns.back().first, c.lastColumn) << c.multiple;
    for (const auto& column : columns) {
      EXPECT_EQ(column.weight, 0u) << c.multiple;
    }
  }
}

TEST(FrameScaler, IntegerUpscaleRepeatsEachPixel) {
  Framebuffer framebuffer;
  for (int x = 0; x < screenWidth; ++x) {
    framebuffer.pixels[100 * screenWidth + x] = static_cast<std::uint8_t>(x % 16);
  }
  const Window window = renderAll(framebuffer, 1280, 960);
  // Output rows 274..276 all sample inside source row 100 (enlarged rows 300..302).
  for (int y : {275, 276}) {
    for (int x = 0; x < 1280; ++x) {
      ASSERT_EQ(window.at(x, y), paletteRgb[(x / 2) % 16]) << x << "," << y;
    }
  }
}

TEST(FrameScaler, NonIntegerHeightBlendsOnlyAtTheSeams) {
  Framebuffer framebuffer;
  paintRow(framebuffer, 0, 15);
  // 1280x960: rows enlarged 3 times to 1050, then sampled down to 960. Output row 2's sample
  // lies 60/256 of the way from the last enlarged row of source row 0 into source row 1.
  const Window big = renderAll(framebuffer, 1280, 960);
  EXPECT_EQ(big.at(0, 0), white);
  EXPECT_EQ(big.at(0, 1), white);
  EXPECT_EQ(big.at(0, 2), 0xC3C3C3u);  // 255 * 196 / 256
  EXPECT_EQ(big.at(0, 3), 0u);
  EXPECT_EQ(big.at(1279, 2), 0xC3C3C3u);

  // 640x480: rows enlarged twice to 700; output row 1 lies 176/256 into source row 1.
  const Window small = renderAll(framebuffer, 640, 480);
  EXPECT_EQ(small.at(0, 0), white);
  EXPECT_EQ(small.at(0, 1), 0x4F4F4Fu);  // 255 * 80 / 256
  EXPECT_EQ(small.at(0, 2), 0u);

  // A blend is of two neighbouring source rows only, and never at the last row.
  const FrameScaler scaler = scalerFor(1280, 960);
  for (const FrameScaler::Tap& tap : scaler.rowTaps()) {
    if (tap.weight != 0) {
      EXPECT_EQ(tap.second, tap.first + 1);
    }
  }
  EXPECT_EQ(scaler.rowTaps().back().first, screenHeight - 1);
}

// Each picture pixel blends, by its row's tap, the two rows' blends of its column's tap: the
// scaler's definition, pixel by pixel, against what the row-at-a-time rendering writes.
TEST(FrameScaler, EveryPicturePixelIsTheBlendOfItsTaps) {
  const Framebuffer framebuffer = noise(5);
  for (auto [width, height] : {std::pair{640, 480},
                               {1280, 960},
                               {1920, 1080},
                               {1000, 777},
                               {320, 240},
                               {2560, 1440},
                               {5120, 2880}}) {
    const FrameScaler scaler = scalerFor(width, height);
    const Window window = renderAll(framebuffer, width, height);
    const PixelRect picture = scaler.outputRect();
    const auto sample = [&](int sourceRow, const FrameScaler::Tap& column) {
      const std::uint8_t* line = framebuffer.pixels.data() + sourceRow * screenWidth;
      return blendPixels(paletteRgb[line[column.first]], paletteRgb[line[column.second]],
                         column.weight);
    };
    for (int y = 0; y < picture.height; ++y) {
      const FrameScaler::Tap& row = scaler.rowTaps()[y];
      for (int x = 0; x < picture.width; ++x) {
        const FrameScaler::Tap& column = scaler.columnTaps()[x];
        const std::uint32_t expected =
            blendPixels(sample(row.first, column), sample(row.second, column), row.weight);
        ASSERT_EQ(window.at(picture.x + x, picture.y + y), expected)
            << width << "x" << height << " at " << x << "," << y;
      }
    }
  }
}

TEST(FrameScaler, MarginsAreBlackAroundTheCentredPicture) {
  Framebuffer framebuffer;
  framebuffer.pixels.fill(15);
  const Window window = renderAll(framebuffer, 1920, 1080);
  EXPECT_EQ(window.at(0, 0), marginBlack);
  EXPECT_EQ(window.at(239, 540), marginBlack);
  EXPECT_EQ(window.at(240, 0), white);
  EXPECT_EQ(window.at(1679, 1079), white);
  EXPECT_EQ(window.at(1680, 1079), marginBlack);
}

TEST(FrameScaler, RedrawingAChangedRectangleMatchesAFullRedraw) {
  const PixelRect changes[] = {
      {13, 20, 9, 9},      // the cursor cell
      {0, 0, 1, 1},        // corners, where the taps clamp
      {639, 349, 1, 1},    //
      {200, 0, 240, 350},  // a tall band
  };
  const std::pair<int, int> windows[] = {{1280, 960}, {640, 480}, {1920, 1080},
                                         {1000, 777}, {320, 240}, {5120, 2880}};
  for (auto [width, height] : windows) {
    for (const PixelRect& change : changes) {
      const Framebuffer before = noise(7);
      Framebuffer after = before;
      const Framebuffer other = noise(99);
      for (int y = change.y; y < change.y + change.height; ++y) {
        for (int x = change.x; x < change.x + change.width; ++x) {
          after.pixels[y * screenWidth + x] = other.pixels[y * screenWidth + x];
        }
      }
      Window window(width, height);
      FrameScaler scaler = scalerFor(width, height);
      scaler.renderAll(before.pixels.data(), window.target());
      const PixelRect written = scaler.renderRect(after.pixels.data(), change, window.target());
      const Window expected = renderAll(after, width, height);
      ASSERT_EQ(window.pixels, expected.pixels)
          << width << "x" << height << " change at " << change.x << "," << change.y;
      const PixelRect picture = scaler.outputRect();
      EXPECT_GE(written.x, picture.x);
      EXPECT_LE(written.x + written.width, picture.x + picture.width);
    }
  }
}

TEST(FrameChanges, FindsEachRunOfChangedRows) {
  const Framebuffer before = noise(3);
  EXPECT_TRUE(changedRects(before.pixels.data(), before.pixels.data()).empty());

  Framebuffer after = before;
  auto flip = [&](int x, int y) { after.pixels[y * screenWidth + x] ^= 1; };
  for (int y = 20; y < 29; ++y) {
    flip(13, y);
    flip(21, y);
  }
  flip(5, 30);  // a separate run: one unchanged row lies between
  flip(639, 349);
  const std::vector<PixelRect> expected = {{13, 20, 9, 9}, {5, 30, 1, 1}, {639, 349, 1, 1}};
  EXPECT_EQ(changedRects(before.pixels.data(), after.pixels.data()), expected);
}

TEST(FrameChanges, ManyRunsBecomeTheirBoundingBox) {
  const Framebuffer before;
  Framebuffer after;
  for (int run = 0; run <= static_cast<int>(largestChangeCount); ++run) {
    after.pixels[(10 + 2 * run) * screenWidth + 100 + run] = 1;
  }
  const int runs = static_cast<int>(largestChangeCount) + 1;
  const std::vector<PixelRect> expected = {{100, 10, runs, 2 * runs - 1}};
  EXPECT_EQ(changedRects(before.pixels.data(), after.pixels.data()), expected);
}

// The one tracker both hosts present through: a frame shows all, nothing, or what changed since
// the frame before, whichever pixels were written in between.
TEST(FrameChanges, TheTrackerShowsWhatChangedSinceTheLastFrame) {
  FrameTracker tracker;
  Framebuffer framebuffer = noise(5);
  using Frame = FrameTracker::Frame;
  auto expectFrame = [&](bool whole, std::vector<PixelRect> changes, const char* when) {
    const Frame frame = tracker.next(framebuffer);
    EXPECT_EQ(frame.whole, whole) << when;
    EXPECT_EQ(frame.changes, changes) << when;
  };
  expectFrame(true, {}, "the first frame");
  expectFrame(false, {}, "nothing touched");
  framebuffer.touch();
  expectFrame(false, {}, "touched, the same colours written");
  framebuffer.pixels[7 * screenWidth + 3] ^= 1;
  framebuffer.touch();
  expectFrame(false, {{3, 7, 1, 1}}, "one pixel changed");
  framebuffer.pixels[7 * screenWidth + 3] ^= 1;
  framebuffer.pixels[9 * screenWidth + 8] ^= 1;
  framebuffer.touch();
  expectFrame(false, {{3, 7, 1, 1}, {8, 9, 1, 1}}, "against the last frame, not the first");
  tracker.redrawAll();
  expectFrame(true, {}, "a redraw asked for");
}

}  // namespace
}  // namespace pixboard
