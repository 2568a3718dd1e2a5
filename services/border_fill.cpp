// Flood fill of the screen bounded by a border colour. It works on horizontal runs: one queue
// entry per run still to be examined, and a row is looked at only within a neighbouring run's
// columns, so that a fill of the whole screen takes well under a millisecond.
#include "services/border_fill.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "services/error.hpp"

namespace pixboard {
namespace {

// A run of row y, columns left .. left + length - 1, whose row y + direction is still to be
// examined.
struct PendingSpan {
  std::int16_t left;
  std::int16_t y;
  std::int16_t length;
  std::int8_t direction;  // -1 up, +1 down
};

// Runs in one row are separated by at least one border pixel, so a row holds at most 320 of
// them. With the default border a painted pixel becomes border, so every run is painted and
// queued once, with at most two look-back parts: three entries per possible run (plus the
// seed's) is more than such a fill can ever hold, up to the whole screen.
constexpr int runsPerRow = (screenWidth + 1) / 2;
constexpr std::size_t queueCapacity = 3 * runsPerRow * screenHeight + 1;

// The first-in, first-out queue of runs, in a store of fixed capacity.
class SpanQueue {
 public:
  void clear() {
    head_ = 0;
    count_ = 0;
  }
  bool empty() const { return count_ == 0; }

  void push(int left, int right, int y, int direction) {
    if (count_ == store_.size()) {
      raiseError(ErrorNumber::outOfMemory);
    }
    store_[(head_ + count_) % store_.size()] = {
        static_cast<std::int16_t>(left), static_cast<std::int16_t>(y),
        static_cast<std::int16_t>(right - left + 1), static_cast<std::int8_t>(direction)};
    ++count_;
  }

  PendingSpan pop() {
    const PendingSpan span = store_[head_];
    head_ = (head_ + 1) % store_.size();
    --count_;
    return span;
  }

 private:
  std::array<PendingSpan, queueCapacity> store_;
  std::size_t head_ = 0;
  std::size_t count_ = 0;
};

class Filler {
 public:
  Filler(Screen& screen, SpanQueue& queue, std::uint8_t paint, std::uint8_t border)
      : pixels_(screen.framebuffer().pixels.data()),
        queue_(queue),
        paint_(paint),
        border_(border) {}

  void fill(Point seed) {
    std::uint8_t* line = row(seed.y);
    const int right = runEnd(line, seed.x);
    int left = seed.x;
    while (left > 0 && line[left - 1] != border_) {
      --left;
    }
    std::memset(line + left, paint_, static_cast<std::size_t>(right - left + 1));
    queue_.push(left, right, seed.y, +1);
    examine(left, right, seed.y, -1);
    while (!queue_.empty()) {
      const PendingSpan span = queue_.pop();
      examine(span.left, span.left + span.length - 1, span.y, span.direction);
    }
  }

 private:
  std::uint8_t* row(int y) const { return pixels_ + y * screenWidth; }

  // The last column of the run that holds column x: just before the next border pixel, or the
  // screen's right edge. Short runs are walked; long ones are searched by memchr, many pixels
  // at a time.
  int runEnd(const std::uint8_t* line, int x) const {
    constexpr int walked = 16;
    const int walkEnd = std::min(x + walked, screenWidth);
    for (int column = x; column < walkEnd; ++column) {
      if (line[column] == border_) {
        return column - 1;
      }
    }
    if (walkEnd == screenWidth) {
      return screenWidth - 1;
    }
    const void* found =
        std::memchr(line + walkEnd, border_, static_cast<std::size_t>(screenWidth - walkEnd));
    return found == nullptr ? screenWidth - 1
                            : static_cast<int>(static_cast<const std::uint8_t*>(found) - line) - 1;
  }

  // Finds, paints and queues the runs of row y + direction that touch columns left .. right.
  void examine(int parentLeft, int parentRight, int y, int direction) {
    const int nextY = y + direction;
    if (nextY < 0 || nextY >= screenHeight) {
      return;
    }
    std::uint8_t* line = row(nextY);
    int x = parentLeft;
    while (x <= parentRight) {
      while (x <= parentRight && line[x] == border_) {
        ++x;
      }
      if (x > parentRight) {
        return;
      }
      // Only the first run can reach left of where it was found; later ones start right after
      // a border pixel, so the walk to the left stops at once.
      int left = x;
      while (left > 0 && line[left - 1] != border_) {
        --left;
      }
      const int right = runEnd(line, x);
      x = right + 1;
      if (border_ != paint_ && std::all_of(line + left, line + right + 1,
                                           [this](std::uint8_t c) { return c == paint_; })) {
        continue;
      }
      std::memset(line + left, paint_, static_cast<std::size_t>(right - left + 1));
      queue_.push(left, right, nextY, direction);
      // A part sticking out by one pixel lies beside the border pixel that ends the parent run;
      // only a part sticking out further can touch pixels of row y the parent never covered.
      if (left <= parentLeft - 2) {
        queue_.push(left, parentLeft - 2, nextY, -direction);
      }
      if (right >= parentRight + 2) {
        queue_.push(parentRight + 2, right, nextY, -direction);
      }
    }
  }

  std::uint8_t* pixels_;
  SpanQueue& queue_;
  std::uint8_t paint_;
  std::uint8_t border_;
};

// The queue's store is large, so it lives outside the stack, made once; the program has one
// thread. A fill that stopped with error 7 may have left entries behind.
SpanQueue& emptySpanQueue() {
  static SpanQueue queue;
  queue.clear();
  return queue;
}

}  // namespace

void borderFill(Screen& screen, Point seed, int paintColour, int borderColour) {
  if (!Screen::onScreen(seed.x, seed.y)) {
    return;
  }
  const auto paint = static_cast<std::uint8_t>(colourFromArgument(paintColour));
  const auto border = static_cast<std::uint8_t>(
      borderColour == defaultBorder ? paint : colourFromArgument(borderColour));
  if (screen.pixelAt(seed.x, seed.y) == border) {
    return;
  }
  Filler(screen, emptySpanQueue(), paint, border).fill(seed);
  screen.touch();
}

}  // namespace pixboard
