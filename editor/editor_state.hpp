// The program-wide state of the editor, its three image arrays and the screen geometry.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "editor/image_file.hpp"
#include "services/screen.hpp"

namespace pixboard {

// The program's variables, grouped by concern. Where the cursor sprite was last shown, and
// whether it is still drawn there, belongs to the sprite (CursorSprite).
struct EditorState {
  // The cell under the cursor, counted from 1, and the top-left corner of its interior, where
  // the sprite stands: cursorX = 10 * column + 1, cursorY = 10 * row + 1.
  struct Cursor {
    int column = 0;
    int row = 0;
    int cursorX = 0;
    int cursorY = 0;
  };
  // The colour cells are painted in, the grid's colour, and AUTO painting with its label.
  struct Pens {
    int penColour = 0;
    int gridColour = 0;
    int autoMode = 0;
    std::string autoLabel;
  };
  // The base names the load and save dialogs last took.
  struct DialogNames {
    std::string loadName;
    std::string saveName;
  };

  Cursor cursor;
  Pens pens;
  DialogNames dialogNames;
  // The last key read, or a question's answer.
  std::string keyText;
  // The help screen's frame colour, which steps on each pass.
  int helpFrameColour = 0;
};

struct ImageArrays {
  std::array<std::int16_t, image_file::cursorWords> cursorSprite{};
  Drawing snapshot{};
  std::array<std::int16_t, image_file::logoWords> logoSprite{};
};

namespace geometry {
inline constexpr int columns = 42;
inline constexpr int rows = 30;
inline constexpr int cellPitch = 10;
inline constexpr int gridLeft = 10, gridTop = 10, gridRight = 430, gridBottom = 310;
inline constexpr int cellInteriorSize = 9;
inline constexpr int previewOriginX = 530, previewOriginY = 160;
inline constexpr Point captureTopLeft{530, 160};
inline constexpr Point captureBottomRight{572, 190};
inline constexpr Point logoPosition{500, 300};

// The square inside a cell's grid lines, corners included.
struct CellInterior {
  Point topLeft;
  Point bottomRight;
};
// Cell (c, r), counted from 1: interior (10c + 1, 10r + 1)-(10c + 9, 10r + 9); its preview pixel
// is (c + 530, r + 160).
inline constexpr CellInterior cellInterior(int column, int row) {
  const Point topLeft{cellPitch * column + 1, cellPitch * row + 1};
  return {topLeft, {topLeft.x + cellInteriorSize - 1, topLeft.y + cellInteriorSize - 1}};
}
// The cursor sprite stands at the top-left corner of its cell's interior.
inline constexpr int cursorXForColumn(int column) {
  return cellInterior(column, 1).topLeft.x;
}
inline constexpr int cursorYForRow(int row) {
  return cellInterior(1, row).topLeft.y;
}
inline constexpr Point previewPixel(int column, int row) {
  return {column + previewOriginX, row + previewOriginY};
}
}  // namespace geometry

}  // namespace pixboard
