// Image blocks: a rectangle of a surface packed into 16-bit words, captured from it and put back
// by exclusive-or; the screen's forms add its graphics mode and its presenting.
#pragma once

#include <cstdint>
#include <span>

#include "services/screen.hpp"
#include "services/surface.hpp"

namespace pixboard {

// Words a block of w x h pixels takes: 2 + 2 * ceil(w / 8) * h.
int imageBlockWords(int width, int height);

// Writes the block of the rectangle with these opposite corners (both included) to the start of
// the array. Raises 5 when the block does not fit in the array or the rectangle leaves the
// screen or the screen is not in the graphics mode; then nothing is written.
void captureImage(const Screen& screen, Point corner1, Point corner2,
                  std::span<std::int16_t> array);
// The same on a surface, which has no mode: raises 5 only for the fit and the surface's edges.
void captureImage(const Surface& surface, Point corner1, Point corner2,
                  std::span<std::int16_t> array);

// Whether the block held by the array can be put with its top-left corner at the point, on the
// screen or on the surface.
bool canPutImage(Point topLeft, std::span<const std::int16_t> array);
bool canPutImage(const Surface& surface, Point topLeft, std::span<const std::int16_t> array);

// Raises 5 unless the block held by the array can be put with its top-left corner at the
// point: a width or height of 0 or less, a corner off the screen, or a header that claims more
// words than the array holds.
void checkImagePut(Point topLeft, std::span<const std::int16_t> array);

// Combines the block with the screen at the point by exclusive-or of colour numbers, after
// the checks of checkImagePut; outside the graphics mode raises 5 as well.
void putImageXor(Screen& screen, Point topLeft, std::span<const std::int16_t> array);
// The same on a surface, with the checks of checkImagePut against its edges.
void putImageXor(Surface& surface, Point topLeft, std::span<const std::int16_t> array);

}  // namespace pixboard
