// The movement table: one step in each of the eight directions, with both-edge wrap-around.
#include "editor/movement.hpp"

#include <gtest/gtest.h>

namespace pixboard {
namespace {

struct MoveCase {
  CellPosition from;
  Move move;
  CellPosition to;
};

class MovementTest : public ::testing::TestWithParam<MoveCase> {};

TEST_P(MovementTest, StepsOrWrapsToTheOppositeEdge) {
  const MoveCase& c = GetParam();
  EXPECT_EQ(moveCursor(c.from, c.move), c.to)
      << "from column " << c.from.column << ", row " << c.from.row;
}

INSTANTIATE_TEST_SUITE_P(
    Steps, MovementTest,
    ::testing::Values(
        // Straight steps inside the grid and at the edges they head for.
        MoveCase{{5, 5}, Move::up, {5, 4}}, MoveCase{{7, 1}, Move::up, {7, 30}},
        MoveCase{{5, 5}, Move::down, {5, 6}}, MoveCase{{7, 30}, Move::down, {7, 1}},
        MoveCase{{5, 5}, Move::left, {4, 5}}, MoveCase{{1, 9}, Move::left, {42, 9}},
        MoveCase{{5, 5}, Move::right, {6, 5}}, MoveCase{{42, 9}, Move::right, {1, 9}},
        // Straight steps along an edge they do not head for move normally.
        MoveCase{{1, 1}, Move::down, {1, 2}}, MoveCase{{42, 30}, Move::left, {41, 30}},
        // Home: the row edge first (column kept), then the column edge (row kept).
        MoveCase{{5, 5}, Move::upLeft, {4, 4}}, MoveCase{{5, 1}, Move::upLeft, {5, 30}},
        MoveCase{{1, 5}, Move::upLeft, {42, 5}}, MoveCase{{1, 30}, Move::upLeft, {42, 30}},
        MoveCase{{1, 1}, Move::upLeft, {1, 30}},
        // PgUp.
        MoveCase{{5, 5}, Move::upRight, {6, 4}}, MoveCase{{5, 1}, Move::upRight, {5, 30}},
        MoveCase{{42, 5}, Move::upRight, {1, 5}}, MoveCase{{42, 1}, Move::upRight, {42, 30}},
        // End.
        MoveCase{{5, 5}, Move::downLeft, {4, 6}}, MoveCase{{5, 30}, Move::downLeft, {5, 1}},
        MoveCase{{1, 5}, Move::downLeft, {42, 5}}, MoveCase{{1, 30}, Move::downLeft, {1, 1}},
        // PgDn, and the walk from (41, 29): (42, 30), then (42, 1), then (1, 1).
        MoveCase{{5, 30}, Move::downRight, {5, 1}}, MoveCase{{42, 5}, Move::downRight, {1, 5}},
        MoveCase{{41, 29}, Move::downRight, {42, 30}}, MoveCase{{42, 30}, Move::downRight, {42, 1}},
        MoveCase{{42, 1}, Move::downRight, {1, 1}}));

}  // namespace
}  // namespace pixboard
