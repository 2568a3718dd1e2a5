// Scenario tests of the editing loop: movement through the loop, painting and AUTO mode, the
// colour keys, the discarding of typed-ahead keys, the cursor's sprite and the pacing.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/support/screen_checks.hpp"
#include "tests/support/session.hpp"
#include "tests/support/sprite_folder_test.hpp"

namespace pixboard::testing {
namespace {

using EditLoopTest = MemoryFolderTest;

// Columns 65 to 78 of text row 2: "X=" and the column at 65, "Y=" and the row at 73.
std::string positionLine(int column, int row) {
  std::string line(14, ' ');
  const std::string x = "X= " + std::to_string(column) + " ";
  const std::string y = "Y= " + std::to_string(row) + " ";
  line.replace(0, x.size(), x);
  line.replace(8, y.size(), y);
  return line;
}

struct MoveScript {
  const char* keys;
  int column;
  int row;
};

class EditLoopMoveTest : public EditLoopTest, public ::testing::WithParamInterface<MoveScript> {};

TEST_P(EditLoopMoveTest, MovesTheCursorAndItsSprite) {
  Session session(GetParam().keys, folder.drive());
  EXPECT_EQ(session.run(), ExitStatus::scriptRanOut);
  const EditorState& state = session.program.state;
  EXPECT_EQ(state.cursor.column, GetParam().column);
  EXPECT_EQ(state.cursor.row, GetParam().row);
  EXPECT_EQ(state.cursor.cursorX, 10 * GetParam().column + 1);
  EXPECT_EQ(state.cursor.cursorY, 10 * GetParam().row + 1);
  EXPECT_EQ(session.program.cursorSprite.previousCursorX(), state.cursor.cursorX);
  EXPECT_EQ(session.program.cursorSprite.previousCursorY(), state.cursor.cursorY);
  EXPECT_EQ(session.textAt(2, 65, 14), positionLine(GetParam().column, GetParam().row));
}

// Every edge case of the movement keys, from the start at column 1, row 1.
INSTANTIATE_TEST_SUITE_P(
    Keys, EditLoopMoveTest,
    ::testing::Values(MoveScript{"<Up>", 1, 30}, MoveScript{"<Up><Down>", 1, 1},
                      MoveScript{"<Left>", 42, 1}, MoveScript{"<Left><Right>", 1, 1},
                      MoveScript{"<Down><Right>", 2, 2}, MoveScript{"<Home>", 1, 30},
                      MoveScript{"<Down><Home>", 42, 2}, MoveScript{"<Right><Down><Home>", 1, 1},
                      MoveScript{"<PgUp>", 1, 30}, MoveScript{"<Left><PgUp>", 42, 30},
                      MoveScript{"<Left><Down><PgUp>", 1, 2}, MoveScript{"<End>", 42, 1},
                      MoveScript{"<Up><End>", 1, 1}, MoveScript{"<Right><End>", 1, 2},
                      MoveScript{"<PgDn>", 2, 2}, MoveScript{"<Up><PgDn>", 1, 1},
                      MoveScript{"<Left><Up><PgDn>", 42, 1},
                      MoveScript{"<Left><Up><PgDn><PgDn>", 1, 1}));

// On every pass of a session of moves, paints and colour keys, the sprite is shown once at
// the cursor and nowhere else, and every cell shows its preview pixel.
TEST_F(EditLoopTest, EveryPassFindsTheSpriteShownOnceAtTheCursor) {
  Session session(
      "<Right><Right> <Down> z <PgDn><PgDn> <Up><Up><Up>x <Left> <Home><End><PgUp>"
      "[ <Right> ] 7<F1><Enter> <Esc><Down>",
      folder.drive());
  int passes = 0;
  session.program.onEditPass = [&](const Program& program) {
    ++passes;
    ASSERT_TRUE(gridShowsPreview(program, CursorShown::yes)) << "pass " << passes;
  };
  EXPECT_EQ(session.run(), ExitStatus::scriptRanOut);
  EXPECT_GT(passes, 30);
  const Screen& screen = session.screen();
  EXPECT_EQ(previewColour(screen, 3, 1), 1);
  EXPECT_EQ(previewColour(screen, 3, 2), 2);  // painted in 1, then again in 2
  EXPECT_EQ(previewColour(screen, 5, 4), 2);
  EXPECT_EQ(previewColour(screen, 5, 1), 1);
  EXPECT_EQ(previewColour(screen, 4, 1), 1);
  EXPECT_EQ(previewColour(screen, 4, 30), 1);
  EXPECT_EQ(previewColour(screen, 5, 30), 1);
  EXPECT_EQ(previewColour(screen, 4, 2), 0);
}

TEST_F(EditLoopTest, HeldMovementKeyInAutoModeDrawsALine) {
  // A held key repeats about every 33 ms.
  Session session("a<gap 33><Right><Right><Right><Right><Right>", folder.drive());
  EXPECT_EQ(session.run(), ExitStatus::scriptRanOut);
  const Screen& screen = session.screen();
  for (int column = 1; column <= 6; ++column) {
    EXPECT_EQ(previewColour(screen, column, 1), 1) << column;
  }
  EXPECT_EQ(previewColour(screen, 7, 1), 0);
  EXPECT_EQ(previewColour(screen, 1, 2), 0);
  // Each AUTO pass paints over the sprite and shows it again: the line holds no stray sprite.
  EXPECT_TRUE(gridShowsPreview(session.program, CursorShown::yes));
  EXPECT_EQ(session.program.state.pens.autoLabel, "ON ");
}

TEST_F(EditLoopTest, AutoPaintsEveryPassWithTheColourOfTheMoment) {
  // AUTO on paints (1, 1) at once; Z changes the colour without painting, and the next pass
  // (no key) paints (1, 1) again in colour 2.
  Session session("a<Right>z", folder.drive());
  EXPECT_EQ(session.run(), ExitStatus::scriptRanOut);
  EXPECT_EQ(previewColour(session.screen(), 1, 1), 1);
  EXPECT_EQ(previewColour(session.screen(), 2, 1), 2);
  EXPECT_EQ(previewColour(session.screen(), 3, 1), 0);
}

// Painting over the sprite (AUTO passes, Clear, Restore, Fill, Space) must never leave a stray
// image of it behind when the cursor moves on: every pass finds it shown once, at the cursor.
TEST_F(EditLoopTest, EveryPassFindsTheSpriteOnceAtTheCursorAfterItWasPaintedOver) {
  Session session(
      "<Right>a<Right><Right>a<wait 200><Down> <Right>"  // AUTO on, moves, off; Space
      "p<Right><Down>"                                   // Fill, then moves
      "cy<Left>yy<Up><Right>",
      folder.drive());  // Clear, Restore, moves
  int passes = 0;
  session.program.onEditPass = [&](const Program& program) {
    ++passes;
    const char* key = program.state.keyText.c_str();
    // A pass that followed a command which repainted the grid shows the sprite on its own.
    if (passes > 1 && (*key == 'p' || *key == 'y')) {
      ASSERT_TRUE(gridShowsPreview(program, CursorShown::no)) << "pass " << passes;
      return;
    }
    ASSERT_TRUE(gridShowsPreview(program, CursorShown::yes)) << "pass " << passes;
  };
  EXPECT_EQ(session.run(), ExitStatus::scriptRanOut);
  EXPECT_GT(passes, 20);
  EXPECT_EQ(previewColour(session.screen(), 2, 1), 1);
  EXPECT_EQ(previewColour(session.screen(), 4, 1), 1);
}

struct ColourScript {
  const char* keys;
  int penColour;
  int gridColour;
};

class ColourKeyTest : public EditLoopTest, public ::testing::WithParamInterface<ColourScript> {};

TEST_P(ColourKeyTest, StepsAndWrapsAndRedraws) {
  Session session(GetParam().keys, folder.drive());
  EXPECT_EQ(session.run(), ExitStatus::scriptRanOut);
  const EditorState& state = session.program.state;
  EXPECT_EQ(state.pens.penColour, GetParam().penColour);
  EXPECT_EQ(state.pens.gridColour, GetParam().gridColour);
  // The swatch shows the pen colour inside an outline of the grid colour; the grid lines and
  // the swatch outline are in the grid colour (colour 0 too, the colour of the cleared screen).
  EXPECT_EQ(session.pixel(550, 265), GetParam().penColour);
  EXPECT_EQ(session.pixel(520, 235), GetParam().gridColour);
  EXPECT_EQ(session.pixel(430, 310), GetParam().gridColour);
  EXPECT_EQ(session.pixel(200, 10), GetParam().gridColour);
  EXPECT_EQ(session.pixel(10, 200), GetParam().gridColour);
}

INSTANTIATE_TEST_SUITE_P(Keys, ColourKeyTest,
                         ::testing::Values(ColourScript{"z", 2, 10}, ColourScript{"x", 0, 10},
                                           ColourScript{"xX", 15, 10}, ColourScript{"xXZ", 0, 10},
                                           ColourScript{"[", 1, 11}, ColourScript{"[[[[[[", 1, 0},
                                           ColourScript{"[[[[[[]", 1, 15},
                                           ColourScript{"]]]]]]]]]]]", 1, 15},
                                           ColourScript{"]]]]]]]]]]][", 1, 0}));

struct DiscardScript {
  const char* name;
  const char* keys;
  int penColour;
};

class DiscardTest : public EditLoopTest, public ::testing::WithParamInterface<DiscardScript> {};

TEST_P(DiscardTest, KeysTypedAheadOfTheRedrawAreDiscarded) {
  Session session(GetParam().keys, folder.drive());
  EXPECT_EQ(session.run(), ExitStatus::scriptRanOut);
  EXPECT_EQ(session.program.state.pens.penColour, GetParam().penColour);
}

INSTANTIATE_TEST_SUITE_P(Scripts, DiscardTest,
                         ::testing::Values(
                             // Typed while the start-up draws the screen: thrown away unseen.
                             DiscardScript{"DuringStartUp", "<gap 0>zz<gap 100>x", 0},
                             // A colour key's redraw discards what was typed behind it.
                             DiscardScript{"BehindAColourKey", "z<gap 0>zz", 2},
                             // A question answered no goes back to the loop without discarding.
                             DiscardScript{"BehindADeclinedQuestion", "c<gap 0>nz", 2}),
                         [](const auto& info) { return std::string(info.param.name); });

// Pass times on the virtual clock: passes start when the waits of the one before end.
std::vector<double> passTimes(Session& session) {
  std::vector<double> times;
  session.program.onEditPass = [&](const Program& program) {
    times.push_back(program.services.host.nowSeconds());
  };
  session.run();
  return times;
}

void expectTimes(const std::vector<double>& actual, const std::vector<double>& expected) {
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < actual.size(); ++i) {
    EXPECT_NEAR(actual[i], expected[i], 1e-9) << "pass " << i;
  }
}

TEST_F(EditLoopTest, IdleCursorBlinksHiddenForPoint15SecondsAndShownForPoint35) {
  Session session("<wait 1400>7", folder.drive());  // one key at 1.5 s; the run ends at 2.5 s
  std::vector<std::pair<double, bool>> phases;      // (moment, sprite shown at (1, 1))
  session.host.onPump = [&](double now) {
    const bool shown = session.screen().getPixel({11, 11}) != 0;
    if (phases.empty() || phases.back().second != shown) {
      phases.emplace_back(now, shown);
    }
  };
  expectTimes(passTimes(session), {0, 0.5, 1.0, 1.5, 2.0});
  const std::vector<std::pair<double, bool>> expected = {
      {0, true},    {0, false},   {0.15, true}, {0.5, false}, {0.65, true}, {1.0, false},
      {1.15, true}, {1.5, false}, {1.65, true}, {2.0, false}, {2.15, true}};
  ASSERT_EQ(phases.size(), expected.size());
  for (std::size_t i = 0; i < phases.size(); ++i) {
    EXPECT_NEAR(phases[i].first, expected[i].first, 1e-9) << i;
    EXPECT_EQ(phases[i].second, expected[i].second) << i;
  }
}

TEST_F(EditLoopTest, TypedKeyEndsTheWaitAtOnce) {
  Session session("<Right><Right>", folder.drive());
  expectTimes(passTimes(session), {0, 0.1, 0.2, 0.7});
}

TEST_F(EditLoopTest, HeldKeyMovesAtTheRepeatRateWithoutBacklog) {
  Session session("<gap 33><Right><Right><Right><Right><Right><Right>", folder.drive());
  expectTimes(passTimes(session), {0, 0.033, 0.066, 0.099, 0.132, 0.165, 0.198, 0.698});
  EXPECT_EQ(session.program.state.cursor.column, 7);
}

}  // namespace
}  // namespace pixboard::testing
