// Where the window opens and how large.
#include "host/sdl/window_fit.hpp"

#include <algorithm>

namespace pixboard {

int fittingScale(int areaWidth, int areaHeight) {
  // Integer division rounds down and the tighter side decides: a 1920x1040 area gives min(3, 2) =
  // 2.
  return std::max(1, std::min(areaWidth / windowUnitWidth, areaHeight / windowUnitHeight));
}

PixelRect placeWindow(const PixelRect& usable, int scale) {
  if (scale <= 0) {
    scale = fittingScale(usable.width, usable.height);
  }
  const int width = windowUnitWidth * scale;
  const int height = windowUnitHeight * scale;
  // At scale 2 in that area the margins are 320 and 40; a negative margin becomes 0.
  return {usable.x + std::max(0, (usable.width - width) / 2),
          usable.y + std::max(0, (usable.height - height) / 2), width, height};
}

}  // namespace pixboard
