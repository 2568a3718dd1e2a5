// What must hold at the top of every pass of the editing loop: the cursor's fields agree with
// each other, and every cell of the grid shows its preview pixel's colour, either plainly or
// with the cursor sprite combined into it by exclusive-or.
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

// How the cells of the grid look against their preview pixels.
struct CellCensus {
  std::vector<Cell> spriteShown;  // interior = preview colour XOR the sprite's pixels
  std::vector<Cell> corrupt;      // neither plain nor with the sprite
};

// The colours of a cursor sprite block as the 9 x 9 pattern it lays over a cell interior
// (pixels outside the block are 0).
using CellPattern = std::array<std::uint8_t, 81>;
CellPattern cellPatternOf(std::span<const std::int16_t> block);

CellCensus censusOfCells(const Framebuffer& framebuffer, const CellPattern& sprite);

}  // namespace pixboard::testing
