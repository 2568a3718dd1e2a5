// New, Clear and Restore in whole sessions: the picture blanked and given back exactly, a
// restart that leaves nothing behind, and a Restore with no snapshot yet.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/screen_checks.hpp"
#include "tests/support/sprite_folder_test.hpp"

namespace pixboard::testing {
namespace {

// Paints (1, 1) in 1, (2, 1) in 2, (2, 2) in 3 and (3, 3) in 4, leaving the cursor on (3, 3).
constexpr const char* paintSome = " <Right>z <Down>z <PgDn>z ";

using PictureCommandTest = MemoryFolderTest;

TEST_F(PictureCommandTest, ClearThenRestoreGivesThePictureBackTwice) {
  Session session(std::string(paintSome) + "cy" + "yy" + "yy", folder.drive());
  session.watchPasses();
  EXPECT_EQ(session.run(), ExitStatus::scriptRanOut);
  const Program& program = session.program;

  const std::size_t cleared = session.passAfterKey("y");
  const PassView& before = session.passes[cleared - 1];
  const PassView& afterClear = session.passes[cleared];
  const std::size_t restored = session.passAfterKey("y", cleared + 1);
  const PassView& afterRestore = session.passes[restored];
  const PassView& afterSecondRestore = session.passes[session.passAfterKey("y", restored + 1)];
  ASSERT_EQ(previewColour(before.pixels, 3, 3), 4);

  // Clear: blank cells and capture rectangle, grid lines kept, the question gone.
  for (int value : captureArea(afterClear.pixels)) {
    ASSERT_EQ(value, 0);
  }
  EXPECT_TRUE(gridShowsPreview(afterClear, program, CursorShown::no));
  for (int x = 10; x <= 430; ++x) {
    ASSERT_EQ(pixelAt(afterClear.pixels, x, 40), 10);
  }
  for (int y = 4 * cellHeight; y < 5 * cellHeight; ++y) {
    for (int x = 64 * cellWidth; x < 80 * cellWidth; ++x) {
      ASSERT_EQ(pixelAt(afterClear.pixels, x, y), 0);
    }
  }

  // Restore, twice: the same picture as before the Clear, the cursor and colours unchanged.
  for (const PassView* view : {&afterRestore, &afterSecondRestore}) {
    EXPECT_EQ(captureArea(view->pixels), captureArea(before.pixels));
    EXPECT_TRUE(gridShowsPreview(*view, program, CursorShown::no));
    EXPECT_EQ(view->state.cursor.column, 3);
    EXPECT_EQ(view->state.cursor.row, 3);
    EXPECT_EQ(view->state.pens.penColour, 4);
    for (int y = 4 * cellHeight; y < 5 * cellHeight; ++y) {
      for (int x = 64 * cellWidth; x < 80 * cellWidth; ++x) {
        ASSERT_EQ(pixelAt(view->pixels, x, y), 0);
      }
    }
  }
}

TEST_F(PictureCommandTest, NewBringsBackTheStartUpScreenExactly) {
  const std::string keys = std::string(paintSome) + "a<Right>[[x" + "ny";
  Session session(keys, folder.drive());
  session.watchPasses();
  EXPECT_EQ(session.run(), ExitStatus::scriptRanOut);
  const PassView& start = session.passes.front();
  const PassView& restarted = session.passAt(lastKeySeconds(keys));
  EXPECT_EQ(restarted.pixels, start.pixels);
  expectStartUpState(restarted.state, restarted.cursorSprite);
  for (std::int16_t word : session.program.images.snapshot) {
    ASSERT_EQ(word, 0);
  }
}

TEST_F(PictureCommandTest, ClearAfterAnEscapedFillBlanksTheSquaresBesideTheGrid) {
  Session session(
      "zzzp"
      "cy",
      folder.drive());
  EXPECT_EQ(session.run(), ExitStatus::scriptRanOut);
  const Screen& screen = session.screen();
  // The squares right of and below the grid, and the cells, are black again ...
  for (Point point : {Point{435, 15}, Point{435, 315}, Point{15, 315}, Point{439, 319},
                      Point{431, 311}, Point{25, 15}}) {
    EXPECT_EQ(screen.getPixel(point), 0) << point.x << ", " << point.y;
  }
  // ... the lines around and between them keep the fill colour, and so does the rest.
  for (Point point : {Point{440, 15}, Point{435, 320}, Point{10, 15}, Point{445, 15},
                      Point{15, 325}, Point{528, 159}}) {
    EXPECT_EQ(screen.getPixel(point), 4) << point.x << ", " << point.y;
  }
  for (int value : captureArea(pixelsOf(screen))) {
    ASSERT_EQ(value, 0);
  }
}

// Restore before anything was captured: the empty snapshot is refused before the picture is
// blanked, the trap reports error 5 and the picture comes back as it was.
struct EmptySnapshotCase {
  const char* name;
  const char* keys;
};

class EmptySnapshotTest : public PictureCommandTest,
                          public ::testing::WithParamInterface<EmptySnapshotCase> {};

TEST_P(EmptySnapshotTest, ReportsErrorFiveAndKeepsThePicture) {
  {
    Session atTrap(std::string(GetParam().keys) + "yy", folder.drive());
    EXPECT_EQ(atTrap.run(), ExitStatus::scriptRanOut);
    EXPECT_EQ(atTrap.textAt(11, 31, 14), "Error Number 5");
    EXPECT_EQ(atTrap.textAt(12, 31, 31), "Please PIXBOARD.ICO file search");
  }
  const std::string keys = std::string(GetParam().keys) + "y";
  Session session(keys + "y<Enter>", folder.drive());
  session.watchPasses();
  EXPECT_EQ(session.run(), ExitStatus::scriptRanOut);
  // The pass that reads Y still shows the picture; the first pass after the trap's key.
  const PassView& before = session.passAt(lastKeySeconds(keys));
  const PassView& afterTrap = session.passAt(lastKeySeconds(keys) + 0.2);
  EXPECT_EQ(afterTrap.errorCode, 5);
  EXPECT_EQ(captureArea(afterTrap.pixels), captureArea(before.pixels));
  EXPECT_TRUE(gridShowsPreview(afterTrap, session.program, CursorShown::yes));
}

INSTANTIATE_TEST_SUITE_P(Sessions, EmptySnapshotTest,
                         ::testing::Values(EmptySnapshotCase{"AfterStart", paintSome},
                                           EmptySnapshotCase{"AfterNew", "  ny "}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pixboard::testing
