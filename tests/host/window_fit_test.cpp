// The window's size and place on displays of common sizes.
#include "host/sdl/window_fit.hpp"

#include <gtest/gtest.h>

namespace pixboard {
namespace {

TEST(WindowFit, LargestWholeMultipleOnTheUsableArea) {
  struct Case {
    PixelRect usable;
    int scale;
    PixelRect window;
  };
  const Case cases[] = {
      {{0, 0, 1366, 768}, 0, {363, 144, 640, 480}},
      {{0, 0, 1920, 1080}, 0, {320, 60, 1280, 960}},
      {{0, 0, 3840, 2160}, 0, {640, 120, 2560, 1920}},
      {{0, 0, 2560, 1440}, 0, {320, 0, 1920, 1440}},  // fits exactly
      {{0, 0, 1280, 1024}, 0, {0, 32, 1280, 960}},
      {{0, 0, 1280, 959}, 0, {320, 239, 640, 480}},  // one row short of 2
      // A panel at the top: the window is centred on what the panel leaves.
      {{0, 27, 1920, 1053}, 0, {320, 73, 1280, 960}},
      // A second display to the right of the first.
      {{1920, 0, 1920, 1080}, 0, {2240, 60, 1280, 960}},
      // Smaller than one unit: still scale 1, its corner on the area.
      {{0, 0, 320, 240}, 0, {0, 0, 640, 480}},
      // --scale forces its size, even past the area.
      {{0, 0, 1920, 1080}, 1, {640, 300, 640, 480}},
      {{0, 0, 1366, 768}, 3, {0, 0, 1920, 1440}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(placeWindow(c.usable, c.scale), c.window)
        << c.usable.width << "x" << c.usable.height << " at " << c.usable.x << "," << c.usable.y
        << ", scale " << c.scale;
  }
}

}  // namespace
}  // namespace pixboard
