// What must hold at the top of every pass of the editing loop.
#include "tests/support/grid_check.hpp"

#include <algorithm>
#include <cstring>

#include "tests/support/block_pixels.hpp"

namespace pixboard::testing {

// Judges a screen of the editing loop and words what is wrong; an empty string means no fault.
// Each cell's 9 x 9 interior is compared with its preview pixel: that colour throughout is plain,
// the colour XOR the sprite pattern counts as the sprite shown, and anything else is corrupt. The
// cells are counted row by row into a CellCensus, either for a whole screen or by a keeper that
// recounts the rows drawn in, and the fault functions read that census.
std::string cursorFault(const EditorState& state) {
  if (state.cursor.column < 1 || state.cursor.column > geometry::columns || state.cursor.row < 1 ||
      state.cursor.row > geometry::rows) {
    return "cursor on column " + std::to_string(state.cursor.column) + ", row " +
           std::to_string(state.cursor.row);
  }
  if (state.cursor.cursorX != geometry::cursorXForColumn(state.cursor.column) ||
      state.cursor.cursorY != geometry::cursorYForRow(state.cursor.row)) {
    return "cursor at (" + std::to_string(state.cursor.cursorX) + ", " +
           std::to_string(state.cursor.cursorY) + ") for column " +
           std::to_string(state.cursor.column) + ", row " + std::to_string(state.cursor.row);
  }
  return "";
}

// The block starts with its width and height. Without both, or with either not positive, the
// pattern stays all 0, and no cell can then count as showing the sprite.
CellPattern cellPatternOf(std::span<const std::int16_t> block) {
  CellPattern pattern{};
  if (block.size() < 2 || block[0] <= 0 || block[1] <= 0) {
    return pattern;
  }
  // A larger block is cut off at 9 pixels and a smaller one leaves zeros. The pattern's rows are
  // always 9 apart, so pixel (2, 1) goes to index 11 whatever the block's width.
  for (int y = 0; y < std::min<int>(block[1], 9); ++y) {
    for (int x = 0; x < std::min<int>(block[0], 9); ++x) {
      pattern[y * 9 + x] = static_cast<std::uint8_t>(blockPixel(block, x, y));
    }
  }
  return pattern;
}

namespace {

// Copies the bytes because an interior need not start at an address aligned for a 64-bit read.
std::uint64_t eightPixels(const std::uint8_t* pixels) {
  std::uint64_t value;
  std::memcpy(&value, pixels, sizeof value);
  return value;
}

// Whether the 9 x 9 interior holds the colour everywhere; rows compared eight pixels at once,
// since this runs for every cell on every pass of a long session.
bool plainInterior(const std::uint8_t* interior, std::uint8_t colour) {
  // Repeats the colour in all eight bytes, so colour 10 gives 0x0A0A0A0A0A0A0A0A. With equal bytes
  // the machine's byte order does not matter.
  const std::uint64_t row = 0x0101010101010101ull * colour;
  for (int y = 0; y < 9; ++y) {
    const std::uint8_t* line = interior + y * screenWidth;
    if (eightPixels(line) != row || line[8] != colour) {
      return false;
    }
  }
  return true;
}

// Over colour 10, a sprite pixel of 15 must show as 5, and a sprite pixel of 0 must leave the 10.
bool interiorWithSprite(const std::uint8_t* interior, std::uint8_t colour,
                        const CellPattern& sprite) {
  for (int y = 0; y < 9; ++y) {
    for (int x = 0; x < 9; ++x) {
      if (interior[y * screenWidth + x] != (colour ^ sprite[y * 9 + x])) {
        return false;
      }
    }
  }
  return true;
}

// Counts the cells of one row of the grid into the census.
void countRow(const std::uint8_t* pixels, const CellPattern& sprite, int row, CellCensus& census) {
  for (int column = 1; column <= geometry::columns; ++column) {
    const Point preview = geometry::previewPixel(column, row);
    const std::uint8_t base = pixels[preview.y * screenWidth + preview.x];
    const std::uint8_t* interior =
        pixels + geometry::cursorYForRow(row) * screenWidth + geometry::cursorXForColumn(column);
    // The plain test has to come first: with an all-zero sprite a plain interior would also pass
    // the sprite test and be listed as showing it.
    if (plainInterior(interior, base)) {
      continue;
    }
    if (interiorWithSprite(interior, base, sprite)) {
      census.spriteShown.push_back({column, row});
    } else {
      census.corrupt.push_back({column, row});
    }
  }
}

}  // namespace

CellCensus censusOfCells(Pixels screen, const CellPattern& sprite) {
  CellCensus census;
  for (int row = 1; row <= geometry::rows; ++row) {
    countRow(screen.data(), sprite, row, census);
  }
  return census;
}

// Looks at the nine pixel rows of the interiors, 11 to 19 for grid row 1, and at the row of
// preview pixels, since a change in either can alter the result.
bool CellCensusKeeper::drawnSince(const Framebuffer& framebuffer, int row) const {
  const auto drawn = [&](int y) { return framebuffer.rowDrawnSince(y, lookedAt_); };
  const int top = geometry::cursorYForRow(row);
  for (int y = top; y < top + 9; ++y) {
    if (drawn(y)) {
      return true;
    }
  }
  return drawn(geometry::previewPixel(1, row).y);
}

const CellCensus& CellCensusKeeper::census(const Framebuffer& framebuffer) {
  // The same generation means the last result still stands. Only the generation is remembered, not
  // the framebuffer, so a keeper must be given the same one each time.
  if (looked_ && framebuffer.generation == lookedAt_) {
    return whole_;
  }
  for (int row = 1; row <= geometry::rows; ++row) {
    if (!looked_ || drawnSince(framebuffer, row)) {
      CellCensus& counted = byRow_[static_cast<std::size_t>(row)];
      // countRow only appends, so the row's old findings must go first.
      counted.spriteShown.clear();
      counted.corrupt.clear();
      countRow(framebuffer.pixels.data(), sprite_, row, counted);
    }
  }
  whole_.spriteShown.clear();
  whole_.corrupt.clear();
  // Joining the rows in ascending order gives the same order of cells as censusOfCells. Entry 0 is
  // never filled and adds nothing.
  for (const CellCensus& counted : byRow_) {
    whole_.spriteShown.insert(whole_.spriteShown.end(), counted.spriteShown.begin(),
                              counted.spriteShown.end());
    whole_.corrupt.insert(whole_.corrupt.end(), counted.corrupt.begin(), counted.corrupt.end());
  }
  lookedAt_ = framebuffer.generation;
  looked_ = true;
  return whole_;
}

namespace {

std::string cellList(const std::vector<Cell>& cells) {
  std::string list;
  for (const Cell& cell : cells) {
    list += " (" + std::to_string(cell.column) + ", " + std::to_string(cell.row) + ")";
  }
  return list;
}

}  // namespace

std::string corruptCellsFault(const CellCensus& census) {
  if (census.corrupt.empty()) {
    return "";
  }
  return "neither the preview colour nor that colour with the sprite in the cells" +
         cellList(census.corrupt);
}

// Compares whole lists, so a sprite shown at the cursor and in a second cell as well is still a
// fault.
std::string spritePlaceFault(const CellCensus& census, Cell cursor, CursorShown shown) {
  const std::vector<Cell> expected =
      shown == CursorShown::yes ? std::vector<Cell>{cursor} : std::vector<Cell>{};
  if (census.spriteShown == expected) {
    return "";
  }
  const std::string cells = census.spriteShown.empty() ? " no cell" : cellList(census.spriteShown);
  return "the sprite is shown at" + cells +
         (shown == CursorShown::yes ? ", not once at the cursor" + cellList({cursor})
                                    : ", not at none");
}

// Corrupt cells are reported first; the sprite's place is checked only when there are none.
std::string gridFault(const CellCensus& census, Cell cursor, CursorShown shown) {
  const std::string corrupt = corruptCellsFault(census);
  return corrupt.empty() ? spritePlaceFault(census, cursor, shown) : corrupt;
}

}  // namespace pixboard::testing
