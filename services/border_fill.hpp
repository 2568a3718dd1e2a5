// Flood fill of a surface (the screen's or one of its own) bounded by a border colour, run by run.
#pragma once

#include "services/screen.hpp"
#include "services/surface.hpp"

namespace pixboard {

inline constexpr int defaultBorder = -1;

// Paints every pixel reachable from the seed through pixels not of the border colour (the
// paint colour when borderColour is -1). Raises 7 only when the queue's store is exhausted.
void borderFill(Screen& screen, Point seed, int paintColour, int borderColour = defaultBorder);
// The same on a surface; false when the seed is off it or of the border colour, so nothing was
// painted (the screen's form then presents nothing).
bool borderFill(Surface& surface, Point seed, int paintColour, int borderColour = defaultBorder);

}  // namespace pixboard
