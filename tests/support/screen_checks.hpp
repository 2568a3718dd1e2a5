// Checks of the screen for scenario tests of the editor and its commands: the picture (cell
// interiors against their preview pixels), the capture area, the text cells and the tones.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "editor/program.hpp"
#include "tests/support/grid_check.hpp"
#include "tests/support/session.hpp"

namespace pixboard::testing {

// The tones of a timeline near one frequency (the timer divides the pitch down a little).
inline std::vector<Tone> tonesNear(const std::vector<Tone>& tones, double frequencyHz) {
  std::vector<Tone> near;
  for (const Tone& tone : tones) {
    if (tone.frequencyHz > frequencyHz - 2 && tone.frequencyHz < frequencyHz + 2) {
      near.push_back(tone);
    }
  }
  return near;
}

// The moment the last key of a script comes, with keys 0.1 s apart and no <wait> or <gap>.
inline double lastKeySeconds(std::string_view keyScript) {
  int keys = 0;
  for (std::size_t i = 0; i < keyScript.size(); ++i) {
    if (keyScript[i] == '<') {
      i = keyScript.find('>', i);
    }
    ++keys;
  }
  return 0.1 * keys;
}

inline Pixels pixelsOf(const Screen& screen) {
  return screen.framebuffer().pixels;
}
inline int pixelAt(Pixels pixels, int x, int y) {
  return pixels[y * screenWidth + x];
}

inline int previewColour(Pixels pixels, int column, int row) {
  const Point point = geometry::previewPixel(column, row);
  return pixelAt(pixels, point.x, point.y);
}
inline int previewColour(const Screen& screen, int column, int row) {
  return previewColour(pixelsOf(screen), column, row);
}

// The pixels of the capture rectangle (530, 160)-(572, 190), row by row.
inline std::vector<int> captureArea(Pixels pixels) {
  std::vector<int> area;
  for (int y = geometry::captureTopLeft.y; y <= geometry::captureBottomRight.y; ++y) {
    for (int x = geometry::captureTopLeft.x; x <= geometry::captureBottomRight.x; ++x) {
      area.push_back(pixelAt(pixels, x, y));
    }
  }
  return area;
}

// Every cell interior shows its preview pixel's colour, and the cursor sprite is shown where
// `shown` says (in the cell at `cursor`, or in none).
inline ::testing::AssertionResult gridShowsPreview(Pixels pixels, Cell cursor,
                                                   std::span<const std::int16_t> sprite,
                                                   CursorShown shown) {
  const std::string fault = gridFault(censusOfCells(pixels, cellPatternOf(sprite)), cursor, shown);
  if (fault.empty()) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << fault;
}

inline ::testing::AssertionResult gridShowsPreview(const Program& program, CursorShown shown) {
  return gridShowsPreview(pixelsOf(program.services.screen),
                          {program.state.cursor.column, program.state.cursor.row},
                          program.images.cursorSprite, shown);
}

inline ::testing::AssertionResult gridShowsPreview(const PassView& view, const Program& program,
                                                   CursorShown shown) {
  return gridShowsPreview(view.pixels, {view.state.cursor.column, view.state.cursor.row},
                          program.images.cursorSprite, shown);
}

// The editing state as the start-up leaves it: the cursor on cell (1, 1) with its sprite shown
// there, pen colour 1, grid colour 10, AUTO off.
inline void expectStartUpState(const EditorState& state, const CursorSprite& sprite) {
  EXPECT_EQ(state.cursor.cursorX, 11);
  EXPECT_EQ(state.cursor.cursorY, 11);
  EXPECT_EQ(sprite.previousCursorX(), 11);
  EXPECT_EQ(sprite.previousCursorY(), 11);
  EXPECT_EQ(state.cursor.column, 1);
  EXPECT_EQ(state.cursor.row, 1);
  EXPECT_EQ(state.pens.penColour, 1);
  EXPECT_EQ(state.pens.gridColour, 10);
  EXPECT_EQ(state.pens.autoMode, 0);
  EXPECT_EQ(state.pens.autoLabel, "OFF");
}

// Whether pixel (x, y) lies in the text cells of row `row`, columns `first` to `last`.
inline bool inTextCells(int x, int y, int row, int first, int last) {
  return y >= (row - 1) * cellHeight && y < row * cellHeight && x >= (first - 1) * cellWidth &&
         x < last * cellWidth;
}

// Whether pixel (x, y) lies in the interior of some cell of the grid.
inline bool inCellInterior(int x, int y) {
  return x > geometry::gridLeft && x < geometry::gridRight && y > geometry::gridTop &&
         y < geometry::gridBottom && x % geometry::cellPitch != 0 && y % geometry::cellPitch != 0;
}

}  // namespace pixboard::testing
