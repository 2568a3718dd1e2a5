// A picture of colour numbers, and its two ways to and from a drawing: the 42 x 30 picture of
// the preview, or the whole 43 x 31 block with its margin column and row.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "editor/editor_state.hpp"
#include "editor/image_file.hpp"

namespace pixboard {

enum class Extent { picture, block };

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> colours;  // 0..15, row by row from the top

  std::uint8_t at(int x, int y) const { return colours[static_cast<std::size_t>(y) * width + x]; }
  friend bool operator==(const Picture&, const Picture&) = default;
};

// 42 x 30 for the picture, 43 x 31 for the block.
int extentWidth(Extent extent);
int extentHeight(Extent extent);

// What the editor shows of the drawing after loading it: its block put by exclusive-or at the
// capture rectangle's corner on a cleared screen, read back as the preview (42 x 30) or as the
// capture rectangle (43 x 31). Raises 5, as the load does, when the block cannot be put there.
Picture pictureOfDrawing(const Drawing& drawing, Extent extent);

// The drawing the editor saves for this picture (42 x 30 or 43 x 31; a 42 x 30 picture has a
// margin of colour 0): the capture of the rectangle, words 374 to 400 zero.
Drawing drawingOfPicture(const Picture& picture);

}  // namespace pixboard
