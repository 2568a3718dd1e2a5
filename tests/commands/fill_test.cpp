// The Fill command in whole sessions: what the flood takes on the editor's screen for each kind
// of pen colour, the grid repainted from the preview, AUTO switched off, and Restore undoing it.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/screen_checks.hpp"
#include "tests/support/sprite_folder_test.hpp"

namespace pixboard::testing {
namespace {

class FillCommandTest : public MemoryFolderTest {
 protected:
  // Runs the script; the views of the pass that read the last key ("p") and of the next one.
  struct BeforeAfter {
    PassView before;
    PassView after;
  };
  BeforeAfter runFill(Session& session, const std::string& keys) {
    session.watchPasses();
    session.run();
    const double fillSeconds = lastKeySeconds(keys);
    std::size_t i = 0;
    while (i < session.passes.size() && session.passes[i].seconds < fillSeconds - 1e-9) {
      ++i;
    }
    EXPECT_LT(i + 1, session.passes.size());
    return {session.passes.at(i), session.passes.at(i + 1)};
  }
};

// The inside of the preview frame: the preview and its margin.
bool insideFrame(int x, int y) {
  return x >= 528 && x <= 575 && y >= 159 && y <= 193;
}

// A ring of eight cells around (3, 3), painted in the pen colour, the cursor left on (2, 3).
constexpr const char* ring = "<PgDn> <Right> <Right> <Down> <Down> <Left> <Left> <Up> ";

TEST_F(FillCommandTest, ClosedOutlineFilledFromInsideChangesExactlyItsInside) {
  // Pen colour 4; a ring around the 2 x 2 cells (3, 3)-(4, 4); the cursor into the ring.
  const std::string keys =
      "zzz<PgDn> <Right> <Right> <Right> <Down> <Down> <Down> <Left> "
      "<Left> <Left> <Up> <Up> <Right>p";
  Session session(keys, folder.drive());
  const BeforeAfter views = runFill(session, keys);
  ASSERT_EQ(views.after.state.cursor.column, 3);
  ASSERT_EQ(views.after.state.cursor.row, 3);
  const std::vector<int> before = captureArea(views.before.pixels);
  const std::vector<int> after = captureArea(views.after.pixels);
  for (int y = 160; y <= 190; ++y) {
    for (int x = 530; x <= 572; ++x) {
      const std::size_t i = static_cast<std::size_t>((y - 160) * 43 + (x - 530));
      const bool inside = x >= 533 && x <= 534 && y >= 163 && y <= 164;
      EXPECT_EQ(after[i], inside ? 4 : before[i]) << x << ", " << y;
    }
  }
  EXPECT_TRUE(gridShowsPreview(views.after, session.program, CursorShown::no));
}

TEST_F(FillCommandTest, PenColourOneFillsPreviewAndMarginAndStopsAtTheFrame) {
  Session session("p", folder.drive());
  const BeforeAfter views = runFill(session, "p");
  for (int y = 0; y < screenHeight; ++y) {
    for (int x = 0; x < screenWidth; ++x) {
      const int was = pixelAt(views.before.pixels, x, y);
      const int expected = insideFrame(x, y) || inCellInterior(x, y) ? 1 : was;
      ASSERT_EQ(pixelAt(views.after.pixels, x, y), expected) << x << ", " << y;
    }
  }
}

TEST_F(FillCommandTest, PenColourZeroBlackensTheConnectedPatchOnly) {
  // (1, 1) and (2, 1) in colour 1, then pen colour 0 and a fill from (2, 1).
  Session session(" <Right> xp", folder.drive());
  const BeforeAfter views = runFill(session, " <Right> xp");
  for (int value : captureArea(views.after.pixels)) {
    ASSERT_EQ(value, 0);
  }
  // The frame in colour 1 is not reached: the black margin is a border for colour 0.
  EXPECT_EQ(pixelAt(views.after.pixels, 527, 158), 1);
  EXPECT_TRUE(gridShowsPreview(views.after, session.program, CursorShown::no));
}

TEST_F(FillCommandTest, PenColourFourFloodsTheScreenExceptWhatColourFourEncloses) {
  const std::string keys = std::string("zzz") + ring + "<Left>p";
  Session session(keys, folder.drive());
  const BeforeAfter views = runFill(session, keys);
  const Pixels after = views.after.pixels;
  // The ring keeps the preview pixel and so the cell it encloses; the label is shown again.
  const int enclosedX = 533, enclosedY = 163;
  for (int y = 0; y < screenHeight; ++y) {
    for (int x = 0; x < screenWidth; ++x) {
      if (inTextCells(x, y, 8, 65, 73)) {
        continue;
      }
      const bool enclosed =
          (x == enclosedX && y == enclosedY) || (x >= 31 && x <= 39 && y >= 31 && y <= 39);
      ASSERT_EQ(pixelAt(after, x, y), enclosed ? 0 : 4) << x << ", " << y;
    }
  }
  EXPECT_EQ(session.passes.back().state.pens.autoLabel, "OFF");
  EXPECT_EQ(session.textAt(8, 65, 9), "AUTO: OFF");
}

TEST_F(FillCommandTest, RestoreUndoesTheFillInGridAndPreview) {
  const std::string fill = " <Right><Right>z<Down> <Right>p";
  Session session(fill + "yy", folder.drive());
  session.watchPasses();
  session.run();
  const PassView& before = session.passAt(lastKeySeconds(fill));
  const PassView& restored = session.passAt(lastKeySeconds(fill + "yy"));
  ASSERT_EQ(previewColour(before.pixels, 1, 1), 1);
  ASSERT_EQ(previewColour(session.passes.at(session.passAfterKey("p")).pixels, 1, 1), 2);
  EXPECT_EQ(captureArea(restored.pixels), captureArea(before.pixels));
  EXPECT_TRUE(gridShowsPreview(restored, session.program, CursorShown::no));
  // Restore gives back the capture rectangle only: the margin keeps the fill.
  EXPECT_EQ(pixelAt(restored.pixels, 528, 159), 2);
}

TEST_F(FillCommandTest, SeedOfThePenColourFillsNothingButSwitchesAutoOff) {
  // AUTO paints (1, 1) and (2, 1); P from (2, 1) finds the pen colour; the next move paints
  // nothing any more.
  Session session("a<Right>p<Right>", folder.drive());
  const BeforeAfter views = runFill(session, "a<Right>p");
  EXPECT_EQ(captureArea(views.after.pixels), captureArea(views.before.pixels));
  EXPECT_EQ(views.after.state.pens.autoMode, 0);
  EXPECT_EQ(session.textAt(8, 65, 9), "AUTO: OFF");
  const Screen& screen = session.screen();
  EXPECT_EQ(previewColour(screen, 1, 1), 1);
  EXPECT_EQ(previewColour(screen, 2, 1), 1);
  EXPECT_EQ(previewColour(screen, 3, 1), 0);
  EXPECT_EQ(session.program.images.snapshot[0], 43);
}

}  // namespace
}  // namespace pixboard::testing
