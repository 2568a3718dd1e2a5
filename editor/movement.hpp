// Cursor movement over the drawing grid: the eight movement keys and their wrap-around rules.
#pragma once

namespace pixboard {

enum class Move { up, left, right, down, upLeft, upRight, downLeft, downRight };

struct CellPosition {
  int column = 1;
  int row = 1;

  friend bool operator==(const CellPosition&, const CellPosition&) = default;
};

// The cell one step away in the given direction. A step towards an edge the cursor is on wraps
// to the opposite edge; a diagonal step tests its row edge first and then its column edge, and
// wraps only the first of the two that holds, leaving the other coordinate as it was.
CellPosition moveCursor(CellPosition from, Move move);

}  // namespace pixboard
