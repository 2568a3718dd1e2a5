// Flood fill of a surface bounded by a border colour. It works on horizontal runs: one stack
// entry per run still to be examined, and a row is looked at only within a neighbouring run's
// columns. The ends of runs are found eight pixels at a time, so that wide runs cost little
// more than their painting and one-pixel runs cost no calls.
#include "services/border_fill.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <memory>

#include "services/error.hpp"
#include "services/pixel_rows.hpp"

namespace pixboard {
namespace {

// A run of row y, columns left .. right, whose row y + direction is still to be examined.
struct Span {
  int left;
  int right;
  int y;
  int direction;  // -1 up, +1 down
};

// A span as the stack keeps it: in one word, so that pushing it is one store and popping it one
// load of the same size, which the processor can take straight from the store.
class PendingSpan {
 public:
  PendingSpan() = default;
  // `row` is rowFields(y, direction), which the runs of one row share.
  PendingSpan(int left, int right, std::uint64_t row)
      : bits_(row | column(left) | column(right) << 16) {}

  static std::uint64_t rowFields(int y, int direction) {
    return column(y) << 32 | static_cast<std::uint64_t>(direction > 0) << 48;
  }
  Span unpacked() const {
    return {static_cast<int>(bits_ & 0xFFFF), static_cast<int>((bits_ >> 16) & 0xFFFF),
            static_cast<int>((bits_ >> 32) & 0xFFFF), (bits_ >> 48) != 0 ? 1 : -1};
  }

 private:
  static std::uint64_t column(int value) { return static_cast<std::uint16_t>(value); }

  std::uint64_t bits_;  // left in the low 16 bits, then right, y, and 1 for down
};

// Runs in one row are separated by at least one border pixel, so a row holds at most half its
// width of them (320 on the screen). With the default border a painted pixel becomes border, so
// every run is painted and pushed once, with at most two look-back parts: three entries per
// possible run (plus room for the seed's) is more than such a fill can ever hold, up to the
// whole surface.
std::size_t storeCapacityFor(const Surface& surface) {
  const auto runsPerRow = static_cast<std::size_t>(surface.width() + 1) / 2;
  return 3 * runsPerRow * static_cast<std::size_t>(surface.height()) + 3;
}

// The runs still to be examined, last in first out. Small fills stay in the few entries kept
// on the call's stack; larger ones move to the heap, growing up to the bounded store.
class SpanStack {
 public:
  explicit SpanStack(std::size_t storeCapacity)
      : storeCapacity_(storeCapacity),
        base_(local_.data()),
        top_(base_),
        end_(base_ + local_.size()) {}
  SpanStack(const SpanStack&) = delete;
  SpanStack& operator=(const SpanStack&) = delete;

  bool empty() const { return top_ == base_; }
  // Makes room for the three entries one run can add, so that the pushes need no check.
  void reserveForRun() {
    if (end_ - top_ < 3) {
      grow();
    }
  }
  void push(PendingSpan span) { *top_++ = span; }
  // Writes the entry whether or not it is kept, so that an unpredictable test costs no branch.
  void pushIf(bool keep, PendingSpan span) {
    *top_ = span;
    top_ += keep ? 1 : 0;
  }
  PendingSpan pop() { return *--top_; }

 private:
  void grow() {
    const auto size = static_cast<std::size_t>(top_ - base_);
    const auto capacity = static_cast<std::size_t>(end_ - base_);
    if (capacity >= storeCapacity_) {
      raiseError(ErrorNumber::outOfMemory);
    }
    const std::size_t larger = std::min(capacity * 8, storeCapacity_);
    // Left uninitialised: every slot is written before it is read. (The browser build's library
    // has no make_unique_for_overwrite.)
    std::unique_ptr<PendingSpan[]> store(new PendingSpan[larger]);
    std::copy(base_, top_, store.get());
    heap_ = std::move(store);
    base_ = heap_.get();
    top_ = base_ + size;
    end_ = base_ + larger;
  }

  std::size_t storeCapacity_;
  std::array<PendingSpan, 256> local_;
  std::unique_ptr<PendingSpan[]> heap_;
  PendingSpan* base_;
  PendingSpan* top_;
  PendingSpan* end_;
};

constexpr std::uint64_t everyByte = 0x0101010101010101u;
constexpr std::uint64_t lowBits = 0x7F7F7F7F7F7F7F7Fu;
constexpr std::uint64_t highBits = 0x8080808080808080u;

// Eight pixels as one word, the leftmost in its lowest byte, on any machine.
using pixel_rows::loadEight;
using pixel_rows::storeEight;

// The top bit of each byte of `word` that is not zero, and nothing else (exact, unlike the
// quicker test for "some byte is zero").
std::uint64_t nonZeroBytes(std::uint64_t word) {
  return (((word & lowBits) + lowBits) | word) & highBits;
}
std::uint64_t zeroBytes(std::uint64_t word) {
  return nonZeroBytes(word) ^ highBits;
}

template <typename Word>
void storeCopies(std::uint8_t* pixels, std::uint8_t colour) {
  const auto word = static_cast<Word>(colour * everyByte);
  std::memcpy(pixels, &word, sizeof word);
}

// Sets exactly pixels[0 .. length - 1]: two overlapping stores of the largest size that fits,
// instead of a call.
void paintPixels(std::uint8_t* pixels, int length, std::uint8_t colour) {
  if (length < 4) {
    if (length < 2) {
      pixels[0] = colour;
    } else {
      storeCopies<std::uint16_t>(pixels, colour);
      storeCopies<std::uint16_t>(pixels + length - 2, colour);
    }
  } else if (length < 8) {
    storeCopies<std::uint32_t>(pixels, colour);
    storeCopies<std::uint32_t>(pixels + length - 4, colour);
  } else if (length < 16) {
    storeCopies<std::uint64_t>(pixels, colour);
    storeCopies<std::uint64_t>(pixels + length - 8, colour);
  } else {
    std::memset(pixels, colour, static_cast<std::size_t>(length));
  }
}

// With the default border, painting makes a pixel border, which keeps the fill from coming
// back. With another border colour a run already all of the paint colour is passed over
// instead (neither painted nor pushed), which is what stops the fill there.
//
// Each search for a run's end looks at the next pixel alone first. That is the usual answer in
// pictures of thin walls, and a branch the processor predicts lets it start on the next row at
// once, where a word search would make each row wait for the last one's loads.
//
// On the screen the size is a constant of the code, which keeps the row arithmetic and the edge
// tests of the hot loops free of loads; other surfaces read it from the surface.
template <bool borderIsPaint, bool screenSized>
class Filler {
 public:
  Filler(Surface& surface, std::uint8_t paint, std::uint8_t border)
      : pixels_(surface.row(0)),
        width_(surface.width()),
        height_(surface.height()),
        paint_(paint),
        border_(border),
        borderWord_(border * everyByte),
        stack_(storeCapacityFor(surface)) {}

  void fill(Point seed) {
    std::uint8_t* line = row(seed.y);
    const int left = runStart(line, seed.x);
    const int right = runEnd(line, seed.x);
    paintPixels(line + left, right - left + 1, paint_);
    // The seed's run is examined upwards, with all that leads to, then downwards.
    examineAllFrom({left, right, seed.y, -1});
    examineAllFrom({left, right, seed.y, +1});
  }

 private:
  // Examines the span, the run it leads to, and so on, then the runs on the stack, until the
  // stack is empty.
  void examineAllFrom(Span span) {
    for (;;) {
      if (!examine(span)) {
        if (stack_.empty()) {
          return;
        }
        span = stack_.pop().unpacked();
      }
    }
  }

  int width() const {
    if constexpr (screenSized) {
      return screenWidth;
    } else {
      return width_;
    }
  }
  int height() const {
    if constexpr (screenSized) {
      return screenHeight;
    } else {
      return height_;
    }
  }
  std::uint8_t* row(int y) const { return pixels_ + y * width(); }

  // The first column of [x, limit) not of the border colour, or limit.
  int skipBorder(const std::uint8_t* line, int x, int limit) const {
    if (x >= limit || line[x] != border_) {
      return std::min(x, limit);
    }
    for (++x; x < limit; x += 8) {
      if (x + 8 > width()) {
        while (x < limit && line[x] == border_) {
          ++x;
        }
        return std::min(x, limit);
      }
      const std::uint64_t others = nonZeroBytes(loadEight(line + x) ^ borderWord_);
      if (others != 0) {
        return std::min(x + std::countr_zero(others) / 8, limit);
      }
    }
    return limit;
  }

  // The last column of the run that holds column x: just before the next border pixel, or the
  // screen's right edge. Past two words the rest of the row is searched by memchr.
  int runEnd(const std::uint8_t* line, int x) const {
    int column = x + 1;
    if (column == width() || line[column] == border_) {
      return x;
    }
    for (int word = 0; word < 2; ++word, column += 8) {
      if (column + 8 > width()) {
        while (column < width() && line[column] != border_) {
          ++column;
        }
        return column - 1;
      }
      const std::uint64_t borders = zeroBytes(loadEight(line + column) ^ borderWord_);
      if (borders != 0) {
        return column + std::countr_zero(borders) / 8 - 1;
      }
    }
    const void* found =
        std::memchr(line + column, border_, static_cast<std::size_t>(width() - column));
    return found == nullptr ? width() - 1
                            : static_cast<int>(static_cast<const std::uint8_t*>(found) - line) - 1;
  }

  // The first column of the run that holds column x: just after the border pixel before it, or
  // the screen's left edge.
  int runStart(const std::uint8_t* line, int x) const {
    int column = x;
    if (column == 0 || line[column - 1] == border_) {
      return column;
    }
    for (; column >= 8; column -= 8) {
      const std::uint64_t borders = zeroBytes(loadEight(line + column - 8) ^ borderWord_);
      if (borders != 0) {
        return column - 8 + (63 - std::countl_zero(borders)) / 8 + 1;
      }
    }
    while (column > 0 && line[column - 1] != border_) {
      --column;
    }
    return column;
  }

  // Follows a corridor: while the run of the next row covers exactly the parent's columns, it
  // is the only run found there, with nothing to look back at, so it is painted and the walk
  // goes on without a stack entry. Done for parents up to a word wide, the pixels read and
  // painted as one word. Returns the first row that is not such a run (perhaps off the screen).
  int followCorridor(int left, int right, int y, int direction) {
    const int length = right - left + 1;
    if (length > 8 || left + 8 > width() || y < 0 || y >= height() || row(y)[left] == border_) {
      return y;
    }
    const std::uint64_t inside = ~std::uint64_t{0} >> (64 - 8 * length);
    const std::uint64_t paintInside = paint_ * everyByte & inside;
    // The neighbours either side, read without a branch; at the screen's edges a pixel of the
    // run is read instead and the side counts as closed.
    const bool leftEdge = left == 0;
    const bool rightEdge = right == width() - 1;
    const int leftNeighbour = leftEdge ? 0 : -1;
    const int rightNeighbour = rightEdge ? length - 1 : length;
    for (; y >= 0 && y < height(); y += direction) {
      std::uint8_t* line = row(y) + left;
      const std::uint64_t word = loadEight(line);
      const bool open = (zeroBytes(word ^ borderWord_) & inside) == 0;
      const bool closedLeft = leftEdge | (line[leftNeighbour] == border_);
      const bool closedRight = rightEdge | (line[rightNeighbour] == border_);
      if (!(open & closedLeft & closedRight) ||
          (!borderIsPaint && allPaint(line - left, left, right))) {
        break;
      }
      storeEight(line, (word & ~inside) | paintInside);
    }
    return y;
  }

  bool allPaint(const std::uint8_t* line, int left, int right) const {
    return std::all_of(line + left, line + right + 1,
                       [this](std::uint8_t colour) { return colour == paint_; });
  }

  // Finds, paints and pushes the runs of row y + direction that touch the span's columns. The
  // first run found replaces `span`, to be examined next without going through the stack;
  // returns false when there was none.
  bool examine(Span& span) {
    const int y = followCorridor(span.left, span.right, span.y + span.direction, span.direction);
    if (y < 0 || y >= height()) {
      return false;
    }
    Found found{span, y, PendingSpan::rowFields(y, span.direction),
                PendingSpan::rowFields(y, -span.direction)};
    if ((span.right - span.left < 8) & (span.left >= 8) & (span.left + 16 <= width())) {
      examineNarrow(found);
    } else {
      examineWide(found);
    }
    // With the default border the runs of a row are painted at once, from the first run's left
    // end to the last one's right: the pixels between them are border, which is the paint
    // colour, so painting them changes nothing and saves a call or a guess per run.
    if (borderIsPaint && found.any) {
      paintPixels(row(y) + found.paintLeft, found.paintRight - found.paintLeft + 1, paint_);
    }
    return found.any;
  }

  // The runs found in one row under (or over) the parent span.
  struct Found {
    Span& span;  // the parent, replaced by the first run found
    int y;
    std::uint64_t ahead;  // PendingSpan::rowFields of the row, onwards and back
    std::uint64_t back;
    bool any = false;
    int paintLeft = 0;  // the columns of the runs found, from the first one's left end
    int paintRight = 0;
  };

  // Paints the run (or, with the default border, leaves it to be painted with the others of
  // its row), pushes what is left to examine of it, and keeps the first run of a row to be
  // examined next.
  void addRun(Found& found, int left, int right) {
    if (!borderIsPaint) {
      std::uint8_t* line = row(found.y);
      if (allPaint(line, left, right)) {
        return;
      }
      paintPixels(line + left, right - left + 1, paint_);
    }
    found.paintRight = right;
    const Span& parent = found.span;
    // A part sticking out by one pixel lies beside the border pixel that ends the parent run;
    // only a part sticking out further can touch pixels of the parent's row it never covered.
    stack_.reserveForRun();
    stack_.pushIf(left <= parent.left - 2, {left, parent.left - 2, found.back});
    stack_.pushIf(right >= parent.right + 2, {parent.right + 2, right, found.back});
    if (found.any) {
      stack_.push({left, right, found.ahead});
    } else {
      found.span = {left, right, found.y, parent.direction};
      found.any = true;
      found.paintLeft = left;
    }
  }

  // Walks the parent's columns, skipping border pixels and following each run to its ends.
  void examineWide(Found& found) {
    const std::uint8_t* line = row(found.y);
    const int parentLeft = found.span.left;
    const int parentRight = found.span.right;
    int x = skipBorder(line, parentLeft, parentRight + 1);
    while (x <= parentRight) {
      // Only the first run can reach left of where it was found; later ones start right after
      // a border pixel.
      const int left = x == parentLeft ? runStart(line, x) : x;
      const int right = runEnd(line, x);
      x = skipBorder(line, right + 2, parentRight + 1);
      addRun(found, left, right);
    }
  }

  // A parent up to a word wide, away from the screen's edges: one word of the row, a bit for
  // each pixel not of the border colour, gives every run under it with few branches. Only a
  // run that leaves the word needs the words either side.
  void examineNarrow(Found& found) {
    const std::uint8_t* line = row(found.y);
    const int parentLeft = found.span.left;
    const int width = found.span.right - parentLeft + 1;
    const std::uint64_t open = nonZeroBytes(loadEight(line + parentLeft) ^ borderWord_);
    std::uint64_t starts = open & ~(open << 8) & (~std::uint64_t{0} >> (64 - 8 * width));
    if (starts == 0) {
      return;
    }
    const std::uint64_t ends = open & ~(open >> 8);
    const std::uint64_t before = zeroBytes(loadEight(line + parentLeft - 8) ^ borderWord_);
    const int leftEnd = before == 0 ? runStart(line, parentLeft - 8)
                                    : parentLeft - 7 + (63 - std::countl_zero(before)) / 8;
    const std::uint64_t after = zeroBytes(loadEight(line + parentLeft + 8) ^ borderWord_);
    const int rightEnd =
        after == 0 ? runEnd(line, parentLeft + 15) : parentLeft + 7 + std::countr_zero(after) / 8;
    for (; starts != 0; starts &= starts - 1) {
      const int first = std::countr_zero(starts) / 8;
      const int last = std::countr_zero(ends & (~std::uint64_t{0} << (8 * first))) / 8;
      addRun(found, first == 0 ? leftEnd : parentLeft + first,
             last == 7 ? rightEnd : parentLeft + last);
    }
  }

  std::uint8_t* pixels_;
  int width_;
  int height_;
  std::uint8_t paint_;
  std::uint8_t border_;
  std::uint64_t borderWord_;
  SpanStack stack_;
};

// A seed with the border (or the screen's edge) on all four sides is the whole fill: it needs
// none of the span machinery's set-up.
bool walledIn(const Surface& surface, Point seed, std::uint8_t border) {
  const auto wall = [&surface, border](int x, int y) {
    return !surface.contains(x, y) || surface.at(x, y) == border;
  };
  return wall(seed.x - 1, seed.y) && wall(seed.x + 1, seed.y) && wall(seed.x, seed.y - 1) &&
         wall(seed.x, seed.y + 1);
}

template <bool screenSized>
void fillFrom(Surface& surface, Point seed, std::uint8_t paint, std::uint8_t border) {
  if (border == paint) {
    Filler<true, screenSized>(surface, paint, border).fill(seed);
  } else {
    Filler<false, screenSized>(surface, paint, border).fill(seed);
  }
}

}  // namespace

void borderFill(Screen& screen, Point seed, int paintColour, int borderColour) {
  if (borderFill(screen.surface(), seed, paintColour, borderColour)) {
    screen.touch();
  }
}

bool borderFill(Surface& surface, Point seed, int paintColour, int borderColour) {
  // A span keeps its columns and row in 16 bits each.
  assert(surface.width() <= 0xFFFF && surface.height() <= 0xFFFF);
  if (!surface.contains(seed.x, seed.y)) {
    return false;
  }
  const auto paint = static_cast<std::uint8_t>(colourFromArgument(paintColour));
  const auto border = static_cast<std::uint8_t>(
      borderColour == defaultBorder ? paint : colourFromArgument(borderColour));
  if (surface.at(seed.x, seed.y) == border) {
    return false;
  }
  if (walledIn(surface, seed, border)) {
    surface.set(seed.x, seed.y, paint);
  } else if (surface.width() == screenWidth && surface.height() == screenHeight) {
    fillFrom<true>(surface, seed, paint, border);
  } else {
    fillFrom<false>(surface, seed, paint, border);
  }
  return true;
}

}  // namespace pixboard
