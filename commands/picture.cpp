// The routines that work on the picture as a whole: taking its snapshot, blanking it, repainting
// the grid from the preview, and putting the snapshot back after a screen was cleared.
#include "commands/picture.hpp"

#include "services/image_block.hpp"

namespace pixboard {

void takeSnapshot(Program& program) {
  captureImage(program.services.screen, geometry::captureTopLeft, geometry::captureBottomRight,
               program.images.snapshot);
}

void clearPicture(Program& program) {
  Screen& screen = program.services.screen;
  // One cell and one pixel more than the grid in each direction: this also blanks the cells
  // right of and below the grid, and the capture rectangle's column x = 530 and row y = 160.
  for (int row = 1; row <= geometry::rows + 1; ++row) {
    for (int column = 1; column <= geometry::columns + 1; ++column) {
      const geometry::CellInterior cell = geometry::cellInterior(column, row);
      screen.fillBox(cell.topLeft, cell.bottomRight, 0);
      screen.setPixel(geometry::previewPixel(column - 1, row - 1), 0);
    }
  }
  program.cursorSprite.paintedOver();
}

void rebuildGridFromPreview(Program& program) {
  Screen& screen = program.services.screen;
  for (int row = 1; row <= geometry::rows; ++row) {
    for (int column = 1; column <= geometry::columns; ++column) {
      const int colour = screen.getPixel(geometry::previewPixel(column, row));
      const geometry::CellInterior cell = geometry::cellInterior(column, row);
      screen.fillBox(cell.topLeft, cell.bottomRight, colour);
    }
  }
  program.cursorSprite.paintedOver();
}

Entry restoreAndRedraw(Program& program) {
  putImageXor(program.services.screen, geometry::captureTopLeft, program.images.snapshot);
  rebuildGridFromPreview(program);
  program.dialogCaptureHeld = false;
  return Entry::redrawScreen;
}

}  // namespace pixboard
