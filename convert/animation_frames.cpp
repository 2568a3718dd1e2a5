// Frame planning by bounding boxes. After each frame the canvas shows exactly its picture (colour
// 0 transparent where it paints nothing): a frame paints its picture in its rectangle; outside
// it only unchanged pixels lie; and a pixel that goes from a colour to colour 0 lies inside the
// rectangle of the frame before, which was cleared, so it shows transparent.
#include "convert/animation_frames.hpp"

#include <algorithm>
#include <cassert>

namespace pixboard {
namespace {

// The smallest rectangle holding both; an empty one holds nothing.
PixelRect unite(PixelRect a, PixelRect b) {
  if (a.empty()) {
    return b;
  }
  if (b.empty()) {
    return a;
  }
  const int left = std::min(a.x, b.x);
  const int top = std::min(a.y, b.y);
  const int right = std::max(a.x + a.width, b.x + b.width);
  const int bottom = std::max(a.y + a.height, b.y + b.height);
  return {left, top, right - left, bottom - top};
}

// The rectangles of the pixels that differ, and of those that go from a colour to colour 0.
struct Changes {
  PixelRect changed;
  PixelRect cleared;
};

Changes changesBetween(const Picture& before, const Picture& after) {
  Changes changes;
  for (int y = 0; y < after.height; ++y) {
    for (int x = 0; x < after.width; ++x) {
      if (before.at(x, y) == after.at(x, y)) {
        continue;
      }
      changes.changed = unite(changes.changed, {x, y, 1, 1});
      if (after.at(x, y) == 0) {
        changes.cleared = unite(changes.cleared, {x, y, 1, 1});
      }
    }
  }
  return changes;
}

}  // namespace

std::vector<AnimationFrame> animationFrames(const std::vector<Picture>& pictures,
                                            int delayCentiseconds, bool colourZeroTransparent) {
  std::vector<AnimationFrame> frames;
  if (pictures.empty()) {
    return frames;
  }
  const Picture& first = pictures.front();
  frames.push_back({0, {0, 0, first.width, first.height}, delayCentiseconds, false});
  for (std::size_t i = 1; i < pictures.size(); ++i) {
    assert(pictures[i].width == first.width && pictures[i].height == first.height);
    AnimationFrame& previous = frames.back();
    const Changes changes = changesBetween(pictures[previous.picture], pictures[i]);
    if (changes.changed.empty() &&
        previous.delayCentiseconds + delayCentiseconds <= longestFrameCentiseconds) {
      previous.delayCentiseconds += delayCentiseconds;
      continue;
    }
    if (colourZeroTransparent && !changes.cleared.empty()) {
      previous.rect = unite(previous.rect, changes.cleared);
      previous.clearAfter = true;
    }
    PixelRect rect = unite(changes.changed, previous.clearAfter ? previous.rect : PixelRect{});
    if (rect.empty()) {  // the same picture past the longest delay: one unchanged pixel
      rect = {0, 0, 1, 1};
    }
    frames.push_back({static_cast<int>(i), rect, delayCentiseconds, false});
  }
  return frames;
}

}  // namespace pixboard
