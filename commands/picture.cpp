// The routines that work on the picture as a whole: blanking it, repainting the grid from the
// preview, and putting the snapshot back after a screen was cleared.
#include "commands/picture.hpp"

#include "services/image_block.hpp"

namespace pixboard {
namespace {

constexpr int cellInteriorSize = 9;

// The interior of the square at grid position (i, j), counted from 0: (10i + 11, 10j + 11) to
// (10i + 19, 10j + 19).
Point squareTopLeft(int i, int j) {
  return {geometry::cellPitch * i + geometry::gridLeft + 1,
          geometry::cellPitch * j + geometry::gridTop + 1};
}

Point squareBottomRight(int i, int j) {
  const Point topLeft = squareTopLeft(i, j);
  return {topLeft.x + cellInteriorSize - 1, topLeft.y + cellInteriorSize - 1};
}

}  // namespace

void clearPicture(Program& program) {
  Screen& screen = program.services.screen;
  // One square and one pixel more than the grid in each direction: this also blanks the squares
  // right of and below the grid, and the capture rectangle's column x = 530 and row y = 160.
  for (int j = 0; j <= geometry::rows; ++j) {
    for (int i = 0; i <= geometry::columns; ++i) {
      screen.fillBox(squareTopLeft(i, j), squareBottomRight(i, j), 0);
      screen.setPixel({i + geometry::previewOriginX, j + geometry::previewOriginY}, 0);
    }
  }
  program.cursorSpriteDrawn = false;
}

void rebuildGridFromPreview(Program& program) {
  Screen& screen = program.services.screen;
  for (int j = 0; j < geometry::rows; ++j) {
    for (int i = 0; i < geometry::columns; ++i) {
      const int colour = screen.getPixel(geometry::previewPixel(i + 1, j + 1));
      screen.fillBox(squareTopLeft(i, j), squareBottomRight(i, j), colour);
    }
  }
  program.cursorSpriteDrawn = false;
}

Entry restoreAndRedraw(Program& program) {
  putImageXor(program.services.screen, geometry::captureTopLeft, program.images.snapshot);
  rebuildGridFromPreview(program);
  program.dialogCaptureHeld = false;
  return Entry::redrawScreen;
}

}  // namespace pixboard
