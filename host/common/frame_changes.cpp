// Change detection between two framebuffers, row by row: equal rows are skipped with one
// comparison; a changed row contributes its first and last changed column.
#include "host/common/frame_changes.hpp"

#include <algorithm>
#include <cstring>

namespace pixboard {

std::vector<PixelRect> changedRects(const std::uint8_t* previous, const std::uint8_t* current) {
  std::vector<PixelRect> rects;
  bool inRun = false;
  int runLeft = 0;
  int runRight = 0;
  int runTop = 0;
  // `bottom` is the first row after the run: changed rows 3 to 5 end with endRun(6), giving top 3
  // and height 3.
  auto endRun = [&](int bottom) {
    if (inRun) {
      rects.push_back({runLeft, runTop, runRight - runLeft, bottom - runTop});
      inRun = false;
    }
  };
  for (int y = 0; y < screenHeight; ++y) {
    const std::uint8_t* before = previous + static_cast<std::ptrdiff_t>(y) * screenWidth;
    const std::uint8_t* after = current + static_cast<std::ptrdiff_t>(y) * screenWidth;
    if (std::memcmp(before, after, screenWidth) == 0) {
      endRun(y);
      continue;
    }
    int left = 0;
    // Neither scan needs a bounds check, since memcmp has found a difference in this row. `right`
    // ends one past the last changed column: changes in columns 10 to 14 give 10 and 15, a width
    // of 5.
    while (before[left] == after[left]) {
      ++left;
    }
    int right = screenWidth;
    while (before[right - 1] == after[right - 1]) {
      --right;
    }
    if (!inRun) {
      inRun = true;
      runTop = y;
      runLeft = left;
      runRight = right;
    } else {
      runLeft = std::min(runLeft, left);
      runRight = std::max(runRight, right);
    }
  }
  // Closes a run that reaches the bottom row.
  endRun(screenHeight);
  if (rects.size() > largestChangeCount) {
    // The rectangles are in order from top to bottom, so the first gives the top and the last the
    // bottom; only the left and right edges need a search.
    PixelRect bounds = rects.front();
    int right = bounds.x + bounds.width;
    for (const PixelRect& rect : rects) {
      bounds.x = std::min(bounds.x, rect.x);
      right = std::max(right, rect.x + rect.width);
    }
    bounds.width = right - bounds.x;
    bounds.height = rects.back().y + rects.back().height - bounds.y;
    rects.assign(1, bounds);
  }
  return rects;
}

PixelRect changedBounds(const std::uint8_t* before, const std::uint8_t* after, int width,
                        int height) {
  // The edges start inside out, so the first differing pixel sets them all, and `right` stays -1
  // when there is none.
  int left = width;
  int right = -1;
  int top = height;
  int bottom = -1;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      if (before[y * width + x] != after[y * width + x]) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = y;
      }
    }
  }
  if (right < 0) {
    return {};
  }
  // Here `right` and `bottom` are inclusive, hence the + 1: a single pixel at (4, 2) gives {4, 2,
  // 1, 1}.
  return {left, top, right - left + 1, bottom - top + 1};
}

FrameTracker::Frame FrameTracker::next(const Framebuffer& framebuffer) {
  Frame frame;
  // True at first, so shown_ is filled from a real frame before anything is compared with it.
  // Otherwise an unchanged generation skips the comparison altogether.
  if (wholeDue_) {
    frame.whole = true;
    shown_ = framebuffer.pixels;
  } else if (framebuffer.generation != shownGeneration_) {
    // Rewriting pixels with the colours they already had changes nothing on screen.
    frame.changes = changedRects(shown_.data(), framebuffer.pixels.data());
    // Copying just these rectangles is enough to make shown_ equal the framebuffer, as every pixel
    // outside them already matched.
    for (const PixelRect& change : frame.changes) {
      for (int y = change.y; y < change.y + change.height; ++y) {
        const std::size_t start = static_cast<std::size_t>(y) * screenWidth + change.x;
        std::memcpy(shown_.data() + start, framebuffer.pixels.data() + start,
                    static_cast<std::size_t>(change.width));
      }
    }
  }
  wholeDue_ = false;
  shownGeneration_ = framebuffer.generation;
  return frame;
}

}  // namespace pixboard
