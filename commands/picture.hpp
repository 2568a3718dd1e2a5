// The routines that work on the picture as a whole: taking its snapshot, blanking it, repainting
// the grid from the preview, and putting the snapshot back after a screen was cleared.
#pragma once

#include "editor/entry.hpp"
#include "editor/program.hpp"

namespace pixboard {

// Captures the preview, (530, 160)-(572, 190), into the snapshot.
void takeSnapshot(Program& program);
// Blanks the cell interiors (and the squares right of and below the grid) and the capture
// rectangle; the lines between them stay.
void clearPicture(Program& program);
// Repaints every cell from its preview pixel.
void rebuildGridFromPreview(Program& program);
// After a cleared screen: the snapshot back at (530, 160), the grid rebuilt, then redrawScreen.
Entry restoreAndRedraw(Program& program);

}  // namespace pixboard
