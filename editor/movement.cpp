// Cursor movement over the drawing grid: the eight movement keys and their wrap-around rules.
#include "editor/movement.hpp"

#include "editor/editor_state.hpp"

namespace pixboard {
namespace {

struct Step {
  int columnStep;  // -1 left, +1 right, 0 none
  int rowStep;     // -1 up, +1 down, 0 none
};

Step stepFor(Move move) {
  switch (move) {
    case Move::up:
      return {0, -1};
    case Move::left:
      return {-1, 0};
    case Move::right:
      return {1, 0};
    case Move::down:
      return {0, 1};
    case Move::upLeft:
      return {-1, -1};
    case Move::upRight:
      return {1, -1};
    case Move::downLeft:
      return {-1, 1};
    case Move::downRight:
      return {1, 1};
  }
  return {0, 0};
}

// The edge a step heads for, and the edge it wraps to.
int edgeAhead(int step, int last) {
  return step < 0 ? 1 : last;
}
int edgeBehind(int step, int last) {
  return step < 0 ? last : 1;
}

}  // namespace

CellPosition moveCursor(CellPosition from, Move move) {
  const Step step = stepFor(move);
  CellPosition to = from;
  if (step.rowStep != 0 && from.row == edgeAhead(step.rowStep, geometry::rows)) {
    to.row = edgeBehind(step.rowStep, geometry::rows);
    return to;
  }
  if (step.columnStep != 0 && from.column == edgeAhead(step.columnStep, geometry::columns)) {
    to.column = edgeBehind(step.columnStep, geometry::columns);
    return to;
  }
  to.column += step.columnStep;
  to.row += step.rowStep;
  return to;
}

}  // namespace pixboard
