// What must hold at the top of every pass of the editing loop: the cursor's fields agree with
// each other, and every cell of the grid shows its preview pixel's colour, either plainly or
// with the cursor sprite combined into it by exclusive-or - in the cursor's cell and no other,
// unless a command has just painted the grid over the sprite.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "editor/editor_state.hpp"
#include "host/host.hpp"

namespace pixboard::testing {

// "" when cursorX = 10 * column + 1, cursorY = 10 * row + 1, column 1..42 and row 1..30;
// otherwise what is wrong.
std::string cursorFault(const EditorState& state);

struct Cell {
  int column = 0;
  int row = 0;

  friend bool operator==(const Cell&, const Cell&) = default;
};

// A screen's pixels, live or recorded: 640 x 350 colour numbers, row by row.
using Pixels = std::span<const std::uint8_t>;

// How the cells of the grid look against their preview pixels.
struct CellCensus {
  std::vector<Cell> spriteShown;  // interior = preview colour XOR the sprite's pixels
  std::vector<Cell> corrupt;      // neither plain nor with the sprite
};

// The colours of a cursor sprite block as the 9 x 9 pattern it lays over a cell interior
// (pixels outside the block are 0).
using CellPattern = std::array<std::uint8_t, 81>;
CellPattern cellPatternOf(std::span<const std::int16_t> block);

CellCensus censusOfCells(Pixels pixels, const CellPattern& sprite);

// The census of a framebuffer that is looked at again and again (after every key of a session):
// a row of cells is counted again only when the framebuffer marks one of its interior rows or
// its row of preview pixels as drawn in since the last look. The result equals censusOfCells.
class CellCensusKeeper {
 public:
  explicit CellCensusKeeper(const CellPattern& sprite) : sprite_(sprite) {}
  const CellCensus& census(const Framebuffer& framebuffer);

 private:
  bool drawnSince(const Framebuffer& framebuffer, int row) const;

  CellPattern sprite_;
  std::array<CellCensus, geometry::rows + 1> byRow_;  // row 0 unused
  CellCensus whole_;
  std::uint64_t lookedAt_ = 0;  // the framebuffer's generation at the last look
  bool looked_ = false;
};

// Whether the sprite should be on the grid: once at the cursor, or nowhere (a command painted
// the grid over it and the loop has not shown it again yet).
enum class CursorShown { yes, no };

// "" when every cell shows its preview colour, plainly or with the sprite; otherwise which do not.
std::string corruptCellsFault(const CellCensus& census);
// "" when the sprite is shown where `shown` says; otherwise where it is shown instead.
std::string spritePlaceFault(const CellCensus& census, Cell cursor, CursorShown shown);
// Both checks of the grid: "" when it is sound.
std::string gridFault(const CellCensus& census, Cell cursor, CursorShown shown);

}  // namespace pixboard::testing
