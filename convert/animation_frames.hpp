// The frames of an animation of pictures: for each, the rectangle that changed and whether what
// it painted is cleared after it, so that every frame holds only what it needs.
#pragma once

#include <vector>

#include "convert/picture.hpp"
#include "host/common/frame_scaler.hpp"

namespace pixboard {

struct AnimationFrame {
  int picture = 0;  // which picture the frame paints from
  PixelRect rect;   // in picture pixels
  int delayCentiseconds = 0;
  bool clearAfter = false;  // its rectangle cleared to transparent before the next frame
  friend bool operator==(const AnimationFrame&, const AnimationFrame&) = default;
};

// The longest delay one GIF frame holds.
inline constexpr int longestFrameCentiseconds = 65535;

// The frames showing the pictures (all of one size) one after another, each for the delay: the
// first whole, each next one the rectangle that differs from the picture before, a picture
// equal to the one before adding its delay to that one's frame. With colour 0 transparent,
// colour 0 paints nothing, so a pixel that turns to colour 0 needs the frame before it cleared:
// that frame's rectangle grows to hold such pixels, and the next frame repaints it.
std::vector<AnimationFrame> animationFrames(const std::vector<Picture>& pictures,
                                            int delayCentiseconds, bool colourZeroTransparent);

}  // namespace pixboard
