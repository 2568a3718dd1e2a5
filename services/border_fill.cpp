// Flood fill of a surface bounded by a border colour. It works on horizontal runs: one stack
// entry per run still to be examined, and a row is looked at only within a neighbouring run's
// columns. The ends of runs are found eight pixels at a time, so that wide runs cost little
// more than their painting and one-pixel runs cost no calls. On the screen, with the default
// border, places of short runs go to tiles of 8 x 8 pixels flooded with bit arithmetic.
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

// The screen in tiles of 8 x 8 pixels (the last row of tiles 6 pixels high), each held as one
// word of bits: byte c for column c of the tile, its bit r for row r, so that a row of the tile
// is spread over the bytes the way its pixels are. Where runs are short (mazes, noise) a tile's
// pixels are flooded all at once with bit arithmetic: far fewer steps than one run, or one
// pixel, at a time.
constexpr int tileSize = 8;
constexpr int tilesAcross = screenWidth / tileSize;
constexpr int tilesDown = (screenHeight + tileSize - 1) / tileSize;
constexpr int tileCount = tilesAcross * tilesDown;
static_assert(screenWidth % tileSize == 0);

constexpr std::uint64_t topRow = everyByte;  // bit 0 of each column
constexpr std::uint64_t bottomRow = highBits;
constexpr std::uint64_t wholeColumn = 0xFF;

// Every pixel of `open` joined to one of `from` within the tile: each round spreads the pixels
// to the ends of their stretches down, up, right and left (three doubling steps each way),
// until a round adds nothing.
std::uint64_t floodTile(std::uint64_t from, std::uint64_t open) {
  const std::uint64_t down1 = open & ~topRow;
  const std::uint64_t down2 = down1 & (down1 << 1);
  const std::uint64_t down4 = down2 & (down2 << 2);
  const std::uint64_t up1 = open & ~bottomRow;
  const std::uint64_t up2 = up1 & (up1 >> 1);
  const std::uint64_t up4 = up2 & (up2 >> 2);
  const std::uint64_t right2 = open & (open << 8);
  const std::uint64_t right4 = right2 & (right2 << 16);
  const std::uint64_t left2 = open & (open >> 8);
  const std::uint64_t left4 = left2 & (left2 >> 16);
  // The two ways of each are spread side by side, which halves the chain of steps.
  const auto spreadDownAndUp = [&](std::uint64_t filled) {
    std::uint64_t down = filled | (down1 & (filled << 1));
    std::uint64_t up = filled | (up1 & (filled >> 1));
    down |= down2 & (down << 2);
    up |= up2 & (up >> 2);
    down |= down4 & (down << 4);
    up |= up4 & (up >> 4);
    return down | up;
  };
  const auto spreadAcross = [&](std::uint64_t filled) {
    std::uint64_t right = filled | (open & (filled << 8));
    std::uint64_t left = filled | (open & (filled >> 8));
    right |= right2 & (right << 16);
    left |= left2 & (left >> 16);
    right |= right4 & (right << 32);
    left |= left4 & (left >> 32);
    return right | left;
  };
  // Done as soon as one way adds nothing to what the other reached. Most tiles are done
  // within two rounds, which run without a test, so that the one test is a good guess.
  std::uint64_t across = spreadAcross(spreadDownAndUp(from));
  std::uint64_t filled = spreadDownAndUp(across);
  for (;;) {
    across = spreadAcross(filled);
    if (across == filled) {
      return filled;
    }
    filled = spreadDownAndUp(across);
    if (filled == across) {
      return filled;
    }
  }
}

// The tiles with pixels still to be flooded from, and those pixels. A tile is on the stack at
// most once (while its pixels are not zero), and every fill leaves all of it zero again, so the
// store is made once a thread and reused without clearing.
//
// What a tile had open after the fill last flooded it is kept, marked with the fill's number,
// so that a tile the fill comes back to is not read again. Pixels only ever go from open to
// painted, so a kept mask may hold pixels painted since (by spans): flooding those again paints
// the paint colour over itself and reaches only pixels that border the fill's own, which the
// fill reaches anyway.
struct TileWork {
  std::array<std::uint64_t, tileCount> from{};
  std::array<std::uint64_t, tileCount> open;
  std::array<std::uint32_t, tileCount> openFill{};
  std::array<std::uint16_t, tileCount> stack;
  int size = 0;
  std::uint32_t fill = 0;

  // Starts a fill: no kept mask is of it, and no tile is left over from a fill that raised an
  // error.
  void start() {
    if (size != 0) {
      from.fill(0);
      size = 0;
    }
    if (++fill == 0) {
      openFill.fill(0);
      fill = 1;
    }
  }
};

TileWork& tileWork() {
  thread_local std::unique_ptr<TileWork> work;
  if (!work) {
    work = std::make_unique<TileWork>();
  }
  return *work;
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
//
// With the default border on the screen, a parent whose runs below all end within a word of it
// hands its pixels to the tiles, which flood short runs many at a time; a tile hands a whole
// edge row, a passage or a long run beside it back to spans. Both only ever paint pixels the
// fill reaches and leave every painted pixel's neighbours to be looked at by one or the other,
// so they can take turns in any order. Besides the runs, the spans a tile pushes are at most
// one an edge row each time the tile reaches some of that row's pixels for the first time.
template <bool borderIsPaint, bool screenSized>
class Filler {
  static constexpr bool useTiles = borderIsPaint && screenSized;

 public:
  Filler(Surface& surface, std::uint8_t paint, std::uint8_t border)
      : pixels_(surface.row(0)),
        width_(surface.width()),
        height_(surface.height()),
        paint_(paint),
        border_(border),
        borderWord_(border * everyByte),
        stack_(storeCapacityFor(surface) + (useTiles ? 2 * tileSize * tileCount : 0)) {}

  void fill(Point seed) {
    std::uint8_t* line = row(seed.y);
    const int left = runStart(line, seed.x);
    const int right = runEnd(line, seed.x);
    paintPixels(line + left, right - left + 1, paint_);
    // The seed's run is examined upwards, with all that leads to, then downwards.
    examineAllFrom({left, right, seed.y, -1});
    examineAllFrom({left, right, seed.y, +1});
    if (useTiles && tiles_ != nullptr) {
      TileWork& tiles = *tiles_;
      while (tiles.size != 0) {
        floodFromTile(tiles, tiles.stack[--tiles.size]);
        while (!stack_.empty()) {
          examineAllFrom(stack_.pop().unpacked());
        }
      }
    }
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
      // Where a long passage ends, spans take the turn into the next one.
      found.shortRunsToTiles = (y - span.y) * span.direction <= tileSize;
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
    bool shortRunsToTiles = false;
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
    const std::uint64_t after = zeroBytes(loadEight(line + parentLeft + 8) ^ borderWord_);
    if constexpr (useTiles) {
      // Every run under the parent ends within a word of it: short runs, flooded by tiles.
      if ((before != 0) & (after != 0) & found.shortRunsToTiles) {
        addTilePixels(tiles(), parentLeft, found.y,
                      (open >> 7) & (~std::uint64_t{0} >> (64 - 8 * width)));
        return;
      }
    }
    const int leftEnd = before == 0 ? runStart(line, parentLeft - 8)
                                    : parentLeft - 7 + (63 - std::countl_zero(before)) / 8;
    const int rightEnd =
        after == 0 ? runEnd(line, parentLeft + 15) : parentLeft + 7 + std::countr_zero(after) / 8;
    for (; starts != 0; starts &= starts - 1) {
      const int first = std::countr_zero(starts) / 8;
      const int last = std::countr_zero(ends & (~std::uint64_t{0} << (8 * first))) / 8;
      addRun(found, first == 0 ? leftEnd : parentLeft + first,
             last == 7 ? rightEnd : parentLeft + last);
    }
  }

  // The tiles' store, started for this fill the first time the fill hands pixels to it: a fill
  // of wide runs alone never touches it.
  TileWork& tiles() {
    if (tiles_ == nullptr) {
      tiles_ = &tileWork();
      tiles_->start();
    }
    return *tiles_;
  }

  // Adds the pixels of row y from column x on to those the tiles are to flood from: `pixels`
  // holds bit 0 of byte i for column x + i.
  void addTilePixels(TileWork& tiles, int x, int y, std::uint64_t pixels) {
    const int tile = y / tileSize * tilesAcross + x / tileSize;
    const int shift = tileSize * (x % tileSize);
    const int rowShift = y % tileSize;
    if ((pixels << shift) != 0) {
      addToTile(tiles, tile, (pixels << shift) << rowShift);
    }
    if (shift != 0 && (pixels >> (64 - shift)) != 0) {
      addToTile(tiles, tile + 1, (pixels >> (64 - shift)) << rowShift);
    }
  }
  static void addToTile(TileWork& tiles, int tile, std::uint64_t pixels) {
    if (tiles.from[tile] == 0) {
      tiles.stack[tiles.size++] = static_cast<std::uint16_t>(tile);
    }
    tiles.from[tile] |= pixels;
  }

  // Bit 0 of byte i set where pixel i of the eight is not border.
  std::uint64_t openPixels(const std::uint8_t* pixels) const {
    return nonZeroBytes(loadEight(pixels) ^ borderWord_) >> 7;
  }

  // Paints the run of row y that goes on from column x (just beyond a tile) and leaves its
  // rows above and below to spans, when its next eight pixels are all open: a long run costs a
  // span little. False, painting nothing, when it is short.
  bool continueRow(int x, int y, int towards) {
    std::uint8_t* line = row(y);
    const int from = towards > 0 ? x : x - (tileSize - 1);
    if (from < 0 || from + tileSize > screenWidth || openPixels(line + from) != everyByte) {
      return false;
    }
    const int left = towards > 0 ? x : runStart(line, x);
    const int right = towards > 0 ? runEnd(line, x) : x;
    paintPixels(line + left, right - left + 1, paint_);
    stack_.reserveForRun();
    stack_.push({left, right, PendingSpan::rowFields(y, -1)});
    stack_.push({left, right, PendingSpan::rowFields(y, +1)});
    return true;
  }

  // Pushes the stretch of an edge row of a tile (bit 0 of byte c for column x + c) to be
  // examined onwards by the spans.
  void pushEdgeSpan(int x, std::uint64_t edge, int y, int direction) {
    const int first = std::countr_zero(edge) / tileSize;
    const int last = (63 - std::countl_zero(edge)) / tileSize;
    stack_.push({x + first, x + last, PendingSpan::rowFields(y, direction)});
  }

  // Floods the tile from its pixels to flood from, paints what it reached, and passes the
  // pixels it reached on its edges on to the tiles beside it, the open ones only; a whole edge
  // row, or a long run beside it, goes to spans instead.
  void floodFromTile(TileWork& tiles, int tile) {
    const std::uint64_t from = tiles.from[tile];
    tiles.from[tile] = 0;
    const int tileX = tile % tilesAcross;
    const int tileY = tile / tilesAcross;
    const int x = tileX * tileSize;
    const int y = tileY * tileSize;
    const int rows = std::min(tileSize, screenHeight - y);
    std::uint8_t* corner = row(y) + x;
    std::uint64_t open = 0;
    if (tiles.openFill[tile] == tiles.fill) {
      open = tiles.open[tile];
    } else if (rows == tileSize) {
      for (int r = 0; r < tileSize; ++r) {
        open |= openPixels(corner + r * screenWidth) << r;
      }
    } else {
      for (int r = 0; r < rows; ++r) {
        open |= openPixels(corner + r * screenWidth) << r;
      }
    }
    if ((from & open) == 0) {
      return;
    }
    const std::uint64_t filled = floodTile(from & open, open);
    tiles.open[tile] = open & ~filled;
    tiles.openFill[tile] = tiles.fill;
    const std::uint64_t paintWord = paint_ * everyByte;
    // Every row is written, changed or not: cheaper than a guess for each.
    const auto paintRow = [corner, filled, paintWord](int r) {
      const std::uint64_t mask = ((filled >> r) & everyByte) * 0xFF;
      std::uint8_t* line = corner + r * screenWidth;
      const std::uint64_t word = loadEight(line);
      storeEight(line, word ^ ((word ^ paintWord) & mask));
    };
    if (rows == tileSize) {
      for (int r = 0; r < tileSize; ++r) {
        paintRow(r);
      }
    } else {
      for (int r = 0; r < rows; ++r) {
        paintRow(r);
      }
    }
    // All the tile reached is one stretch of columns from its top to its bottom: a passage
    // that runs on, which a span follows row by row cheaper than a tile.
    const bool passage =
        filled == (filled & topRow) * 0xFF && ((filled + (filled & (~filled + 1))) & filled) == 0;
    const std::uint64_t top = filled & topRow;
    if (top != 0 && tileY > 0) {
      if (top == topRow || passage) {
        stack_.reserveForRun();
        pushEdgeSpan(x, top, y, -1);
      } else if (const std::uint64_t above = top & openPixels(corner - screenWidth); above != 0) {
        addToTile(tiles, tile - tilesAcross, above << (tileSize - 1));
      }
    }
    const std::uint64_t bottom = (filled >> (rows - 1)) & topRow;
    if (bottom != 0 && tileY + 1 < tilesDown) {
      if (bottom == topRow || passage) {
        stack_.reserveForRun();
        pushEdgeSpan(x, bottom, y + rows - 1, +1);
      } else if (const std::uint64_t below = bottom & openPixels(corner + rows * screenWidth);
                 below != 0) {
        addToTile(tiles, tile + tilesAcross, below);
      }
    }
    // Rows of the tile reached whole, bit r for row r.
    std::uint64_t wholeRows = filled & filled >> 32;
    wholeRows &= wholeRows >> 16;
    wholeRows &= wholeRows >> 8;
    wholeRows &= 0xFF;
    const std::uint64_t left = filled & wholeColumn;
    if (left != 0 && x > 0) {
      passAcross(tiles, tile, x - 1, y, left & openColumn(corner - 1, rows), wholeRows, -1);
    }
    const std::uint64_t right = filled >> 56;
    if (right != 0 && x + tileSize < screenWidth) {
      passAcross(tiles, tile, x + tileSize, y, right & openColumn(corner + tileSize, rows),
                 wholeRows, +1);
    }
  }

  // The pixels of the column at `top` not of the border colour, bit r for row r.
  std::uint64_t openColumn(const std::uint8_t* top, int rows) const {
    std::uint64_t open = 0;
    for (int r = 0; r < rows; ++r) {
      open |= static_cast<std::uint64_t>(top[r * screenWidth] != border_) << r;
    }
    return open;
  }

  // Passes the open pixels of column x beside a tile (bit r for row y + r) on to the tile on
  // that side; a run that goes on from a whole row of the tile goes to spans.
  void passAcross(TileWork& tiles, int tile, int x, int y, std::uint64_t pixels,
                  std::uint64_t wholeRows, int towards) {
    for (std::uint64_t runs = pixels & wholeRows; runs != 0; runs &= runs - 1) {
      const int r = std::countr_zero(runs);
      if (continueRow(x, y + r, towards)) {
        pixels &= ~(std::uint64_t{1} << r);
      }
    }
    if (pixels != 0) {
      addToTile(tiles, tile + towards, towards > 0 ? pixels : pixels << 56);
    }
  }

  std::uint8_t* pixels_;
  int width_;
  int height_;
  std::uint8_t paint_;
  std::uint8_t border_;
  std::uint64_t borderWord_;
  SpanStack stack_;
  TileWork* tiles_ = nullptr;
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
