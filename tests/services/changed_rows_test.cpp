// The rows each drawing service marks as drawn in: every row whose pixels it changes, so that a
// viewer that looks again only at marked rows (the session fuzzer's grid check) misses nothing.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "host/headless/headless_host.hpp"
#include "services/border_fill.hpp"
#include "services/image_block.hpp"
#include "services/screen.hpp"

namespace pixboard {
namespace {

struct Drawing {
  std::string name;
  std::function<void(Screen&)> draw;
};

// Text and boxes at the places the cases draw over, so that every case changes pixels.
void drawBackground(Screen& screen) {
  screen.fillBox({0, 0}, {639, 349}, 1);
  for (int row = 1; row <= 24; ++row) {
    screen.locateText(row, 1);
    screen.printText("ROW", false);
  }
  screen.drawBox({100, 100}, {140, 130}, 15);
}

std::vector<std::int16_t> capturedBlock(Screen& screen) {
  std::vector<std::int16_t> block(200);
  captureImage(screen, {95, 95}, {110, 105}, block);
  return block;
}

TEST(ChangedRowsTest, EveryRowADrawingChangesIsMarked) {
  const std::vector<Drawing> drawings = {
      {"a filled box",
       [](Screen& s) {
         s.fillBox({5, 20}, {300, 28}, 4);
       }},
      {"a box past the corner",
       [](Screen& s) {
         s.fillBox({600, 340}, {700, 400}, 4);
       }},
      {"a line across",
       [](Screen& s) {
         s.drawLine({0, 40}, {639, 40}, 2);
       }},
      {"a slanting line",
       [](Screen& s) {
         s.drawLine({630, 300}, {10, 45}, 2);
       }},
      {"a line from off the screen",
       [](Screen& s) {
         s.drawLine({-50, -80}, {60, 90}, 2);
       }},
      {"a box outline",
       [](Screen& s) {
         s.drawBox({20, 200}, {80, 260}, 3);
       }},
      {"a pixel",
       [](Screen& s) {
         s.setPixel({7, 349}, 9);
       }},
      {"text",
       [](Screen& s) {
         s.locateText(5, 70);
         s.printText("WRAPS ONTO THE NEXT LINE", true);
       }},
      {"text that scrolls the window",
       [](Screen& s) {
         s.locateText(24, 1);
         s.printText("LAST", true);
       }},
      {"text on row 25",
       [](Screen& s) {
         s.locateText(25, 1);
         s.printText("STATUS", false);
       }},
      {"a number",
       [](Screen& s) {
         s.locateText(12, 40);
         s.printNumber(-1234.5, false);
       }},
      {"an image put",
       [](Screen& s) {
         putImageXor(s, {300, 150}, capturedBlock(s));
       }},
      {"a border fill",
       [](Screen& s) {
         borderFill(s, {120, 115}, 6, 15);
       }},
      {"a cleared screen", [](Screen& s) { s.clearScreen(); }},
  };
  for (const Drawing& drawing : drawings) {
    SCOPED_TRACE(drawing.name);
    HeadlessHost host{HeadlessOptions{}};
    Screen screen(host);
    screen.setGraphicsMode();
    drawBackground(screen);
    const Framebuffer& framebuffer = screen.framebuffer();
    const auto before = framebuffer.pixels;
    const std::uint64_t generation = framebuffer.generation;
    drawing.draw(screen);
    int changedRows = 0;
    for (int y = 0; y < screenHeight; ++y) {
      const auto row = static_cast<std::size_t>(y) * screenWidth;
      if (std::equal(before.begin() + row, before.begin() + row + screenWidth,
                     framebuffer.pixels.begin() + row)) {
        continue;
      }
      ++changedRows;
      EXPECT_TRUE(framebuffer.rowDrawnSince(y, generation)) << "row " << y;
    }
    EXPECT_GT(changedRows, 0);
  }
}

// The editor fills cells nine rows high and prints a line of text after every key: those mark
// the bands of eight rows that hold their rows and no others.
TEST(ChangedRowsTest, ABoxAndALineOfTextMarkOnlyTheBandsOfTheirRows) {
  HeadlessHost host{HeadlessOptions{}};
  Screen screen(host);
  screen.setGraphicsMode();
  const Framebuffer& framebuffer = screen.framebuffer();
  auto markedRows = [&](std::uint64_t since) {
    std::vector<int> rows;
    for (int y = 0; y < screenHeight; ++y) {
      if (framebuffer.rowDrawnSince(y, since)) {
        rows.push_back(y);
      }
    }
    return rows;
  };
  std::uint64_t since = framebuffer.generation;
  screen.fillBox({11, 21}, {19, 29}, 5);
  std::vector<int> boxBands;  // rows 21..29 lie in the bands of rows 16..23 and 24..31
  for (int y = 16; y < 32; ++y) {
    boxBands.push_back(y);
  }
  EXPECT_EQ(markedRows(since), boxBands);

  since = framebuffer.generation;
  screen.locateText(3, 65);
  screen.printText("X=12", false);
  std::vector<int> textBands;  // text row 3 is rows 28..41: the bands of rows 24..47
  for (int y = 24; y < 48; ++y) {
    textBands.push_back(y);
  }
  EXPECT_EQ(markedRows(since), textBands);
}

}  // namespace
}  // namespace pixboard
