// Where the window opens and how large: a whole multiple of 640x480 that lies on the display.
#pragma once

#include "host/common/frame_scaler.hpp"

namespace pixboard {

inline constexpr int windowUnitWidth = 640;
inline constexpr int windowUnitHeight = 480;

// The largest whole multiple of 640x480 that fits the area, at least 1.
int fittingScale(int areaWidth, int areaHeight);

// The window of `scale` times 640x480 (0: the fitting scale) centred on the display's usable
// area; a window larger than the area keeps its top-left corner on it, so its title bar stays
// within reach.
PixelRect placeWindow(const PixelRect& usable, int scale);

}  // namespace pixboard
