// Pictures for the fill benchmarks: a blank screen, the editor's start-up screen and three
// maze-like pictures whose walls are drawn in the fill's colour.
#pragma once

#include "host/host.hpp"
#include "services/screen.hpp"

namespace pixboard::benchmarks {

using Pixels = decltype(Framebuffer::pixels);

// The fill stops at pixels of its own colour, so the mazes' walls are drawn in it.
inline constexpr int fillColour = 4;

struct FillPicture {
  Pixels pixels;
  Point seed;
};

FillPicture blankScreen();
// The start-up screen, filled from the preview: the fill escapes the frame.
FillPicture editorScreen();
// Walls every fourth column, open at the bottom and the top in turn: one winding path.
FillPicture serpentine();
// A perfect maze of 2-pixel passages, carved depth-first from a fixed seed.
FillPicture maze();
// Walls on 30 % of the pixels at random: many short runs and look-backs.
FillPicture specks();

}  // namespace pixboard::benchmarks
