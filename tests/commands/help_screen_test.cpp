// The help screen in whole sessions: its texts and frames, one frame colour per pause of 0.2 s
// on the virtual clock (also across midnight), its exit keys, and the editor's screen after it.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "tests/support/screen_checks.hpp"
#include "tests/support/sprite_folder_test.hpp"

namespace pixboard::testing {
namespace {

using HelpScreenTest = MemoryFolderTest;

// The moments at which the frames' colour value changed, with the colour the outer frame
// showed: (seconds, helpFrameColour, pixel at the outer frame's corner).
using FrameStep = std::tuple<double, int, int>;

std::vector<FrameStep> frameSteps(Session& session) {
  std::vector<FrameStep> steps;
  session.host.onPump = [&](double now) {
    const int value = session.program.state.helpFrameColour;
    const int shown = session.screen().getPixel({200, 65});
    if (steps.empty() || std::get<1>(steps.back()) != value || std::get<2>(steps.back()) != shown) {
      steps.emplace_back(now, value, shown);
    }
  };
  session.run();
  return steps;
}

void expectSteps(const std::vector<FrameStep>& actual, const std::vector<FrameStep>& expected) {
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < actual.size(); ++i) {
    EXPECT_NEAR(std::get<0>(actual[i]), std::get<0>(expected[i]), 1e-9) << "step " << i;
    EXPECT_EQ(std::get<1>(actual[i]), std::get<1>(expected[i])) << "step " << i;
    EXPECT_EQ(std::get<2>(actual[i]), std::get<2>(expected[i])) << "step " << i;
  }
}

TEST_F(HelpScreenTest, ShowsTheKeysInsideThreeFrames) {
  Session session("H", folder.drive());
  EXPECT_EQ(session.run(), ExitStatus::scriptRanOut);
  const std::vector<std::pair<int, std::string>> lines = {{7, ">> HELP <<"},
                                                          {10, "[ =>  LINE COLOR +"},
                                                          {11, "] =>  LINE COLOR -"},
                                                          {12, "Z =>  COLOR +"},
                                                          {13, "X =>  COLOR -"},
                                                          {14, "A =>  AUTO ON,OFF"},
                                                          {15, "C =>  CLS AND AGAIN"},
                                                          {16, "N =>  NEW AND AGAIN"},
                                                          {17, "L =>  DRAW LOAD"},
                                                          {18, "S =>  DRAW SAVE"},
                                                          {19, "Q =>  END"}};
  for (const auto& [row, text] : lines) {
    EXPECT_EQ(session.textAt(row, row == 7 ? 33 : 29, static_cast<int>(text.size())), text);
  }
  const int frame = session.screen().getPixel({200, 65});
  EXPECT_NE(frame, 0);
  for (auto [corner1, corner2] :
       {std::pair{Point{200, 65}, Point{400, 285}}, std::pair{Point{210, 75}, Point{390, 105}},
        std::pair{Point{210, 115}, Point{390, 275}}}) {
    for (int x = corner1.x; x <= corner2.x; ++x) {
      ASSERT_EQ(session.screen().getPixel({x, corner1.y}), frame);
      ASSERT_EQ(session.screen().getPixel({x, corner2.y}), frame);
    }
    for (int y = corner1.y; y <= corner2.y; ++y) {
      ASSERT_EQ(session.screen().getPixel({corner1.x, y}), frame);
      ASSERT_EQ(session.screen().getPixel({corner2.x, y}), frame);
    }
  }
  EXPECT_EQ(session.screen().getPixel({199, 65}), 0);
  EXPECT_EQ(session.screen().getPixel({205, 70}), 0);
}

TEST_F(HelpScreenTest, FramesTakeOneColourPerPauseInTheirCycle) {
  // H at 0.1 s; Esc at 3.9 s is read after the pause that ends then.
  Session session("H<wait 3700><Esc>", folder.drive());
  std::vector<FrameStep> expected = {{0, 0, 10}};  // before: a grid line of the editor
  for (int colour = 1; colour <= 15; ++colour) {
    expected.emplace_back(0.1 + 0.2 * (colour - 1), colour, colour);
  }
  expected.emplace_back(3.1, 16, 15);  // 16 draws as 15: white for two pauses running
  expected.emplace_back(3.3, 0, 0);    // then the frames vanish for one pause
  expected.emplace_back(3.5, 1, 1);
  expected.emplace_back(3.7, 2, 2);
  expected.emplace_back(3.9, 2, 10);  // the editor's screen is back
  expectSteps(frameSteps(session), expected);
}

TEST_F(HelpScreenTest, PauseEndsAfterPointTwoSecondsAcrossMidnight) {
  HeadlessOptions options;
  options.clockStartHundredths = 24 * 360000 - 25;  // 23:59:59.75; midnight in the first pause
  Session session("H<wait 700><Esc>", folder.drive(), options);
  expectSteps(frameSteps(session),
              {{0, 0, 10}, {0.1, 1, 1}, {0.3, 2, 2}, {0.5, 3, 3}, {0.7, 4, 4}, {0.9, 4, 10}});
}

struct HelpKeys {
  const char* name;
  const char* keys;
  double closedSeconds;  // -1: still open when the run ends
};

class HelpKeysTest : public HelpScreenTest, public ::testing::WithParamInterface<HelpKeys> {};

// Keys are read one per pause; only Enter, Space and Escape close the screen.
TEST_P(HelpKeysTest, ClosesOnlyOnAnExitKey) {
  Session session(GetParam().keys, folder.drive());
  session.watchPasses();
  EXPECT_EQ(session.run(), ExitStatus::scriptRanOut);
  const PassView& opened = session.passes.at(1);  // the pass that reads H at 0.1 s
  ASSERT_NEAR(opened.seconds, 0.1, 1e-9);
  if (GetParam().closedSeconds < 0) {
    EXPECT_EQ(session.passes.size(), 2u);
    EXPECT_EQ(session.textAt(7, 33, 10), ">> HELP <<");
    return;
  }
  ASSERT_GE(session.passes.size(), 3u);
  const PassView& back = session.passes[2];
  EXPECT_NEAR(back.seconds, GetParam().closedSeconds, 1e-9);
  // The editor's screen as it was, but for the position line the next pass prints.
  for (int y = 0; y < screenHeight; ++y) {
    for (int x = 0; x < screenWidth; ++x) {
      if (!inTextCells(x, y, 2, 1, 80)) {
        ASSERT_EQ(pixelAt(back.pixels, x, y), pixelAt(opened.pixels, x, y)) << x << ", " << y;
      }
    }
  }
  EXPECT_EQ(back.state.cursor.column, 1);
  EXPECT_EQ(back.state.cursor.row, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, HelpKeysTest,
    ::testing::Values(HelpKeys{"Enter", "H<Enter>", 0.3}, HelpKeys{"Space", "H<Space>", 0.3},
                      HelpKeys{"Esc", "H<Esc>", 0.3},
                      // Read at 0.3, 0.5, 0.7 and 0.9 s: only the last one closes.
                      HelpKeys{"OtherKeysIgnored", "H<Up><F1>x<Enter>", 0.9},
                      // Typed during the first pause: read one per pause.
                      HelpKeys{"EnterBehindTwoLetters", "H<wait 50><gap 0>ab<Enter>", 0.7},
                      // Typed while the help screen is drawn: discarded.
                      HelpKeys{"TypedWhileDrawn", "H<gap 0><Enter>", -1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HelpScreenTest, AfterAnEscapedFillGivesANormalScreenWithTheFilledPicture) {
  Session session("zzzpH<Enter>", folder.drive());
  EXPECT_EQ(session.run(), ExitStatus::scriptRanOut);
  const Screen& screen = session.screen();
  for (int value : captureArea(pixelsOf(screen))) {
    ASSERT_EQ(value, 4);
  }
  EXPECT_EQ(screen.getPixel({56, 56}), 4);     // a cell
  EXPECT_EQ(screen.getPixel({10, 10}), 10);    // the grid
  EXPECT_EQ(screen.getPixel({5, 5}), 0);       // the background
  EXPECT_EQ(screen.getPixel({435, 15}), 0);    // beside the grid
  EXPECT_EQ(screen.getPixel({528, 159}), 0);   // the preview's margin
  EXPECT_EQ(screen.getPixel({527, 158}), 1);   // the frame
  EXPECT_EQ(screen.getPixel({520, 235}), 10);  // the swatch outline
  EXPECT_EQ(session.textAt(7, 65, 9), "HELP: 'H'");
}

}  // namespace
}  // namespace pixboard::testing
