// Finds where the framebuffer differs from the picture last presented, as a few rectangles, so
// that only those parts of the window are rendered and sent.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "host/common/frame_scaler.hpp"

namespace pixboard {

// More rectangles than this are merged into their bounding box: each costs a separate update.
inline constexpr std::size_t largestChangeCount = 8;

// The changed pixels of `current` against `previous` (both 640x350 colour numbers): each run of
// consecutive changed rows gives one rectangle spanning their changed columns. Empty when every
// pixel is the same.
std::vector<PixelRect> changedRects(const std::uint8_t* previous, const std::uint8_t* current);

// The smallest rectangle holding every pixel in which two pictures of `width` x `height` colour
// numbers differ; empty when none does.
PixelRect changedBounds(const std::uint8_t* before, const std::uint8_t* after, int width,
                        int height);

// What a host has shown of the framebuffer, to tell what the next frame must show.
class FrameTracker {
 public:
  struct Frame {
    bool whole = false;  // all of the screen: the first frame, or a redraw was asked for
    std::vector<PixelRect> changes;  // otherwise what changed; none when nothing did
  };

  // What to show of `framebuffer` now; from then on that is what the host shows.
  Frame next(const Framebuffer& framebuffer);
  // The next frame shows all of the screen (the window was exposed, resized or remade).
  void redrawAll() { wholeDue_ = true; }

 private:
  std::array<std::uint8_t, screenWidth * screenHeight> shown_{};
  std::uint64_t shownGeneration_ = 0;
  bool wholeDue_ = true;
};

}  // namespace pixboard
