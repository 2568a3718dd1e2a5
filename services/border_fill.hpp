// Flood fill of the screen bounded by a border colour, run by run.
#pragma once

#include "services/screen.hpp"

namespace pixboard {

inline constexpr int defaultBorder = -1;

// Paints every pixel reachable from the seed through pixels not of the border colour (the
// paint colour when borderColour is -1). Raises 7 only when the queue's store is exhausted.
void borderFill(Screen& screen, Point seed, int paintColour, int borderColour = defaultBorder);

}  // namespace pixboard
