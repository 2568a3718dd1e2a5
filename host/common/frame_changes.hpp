// Finds where the framebuffer differs from the picture last presented, as a few rectangles, so
// that only those parts of the window are rendered and sent.
#pragma once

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

}  // namespace pixboard
