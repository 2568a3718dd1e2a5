// The six questions: their texts and sounds, the repetition on other keys, the blanking on a
// no, and a yes that was typed before the question appeared.
#include <gtest/gtest.h>

#include <string>

#include "services/sound.hpp"
#include "tests/support/screen_checks.hpp"
#include "tests/support/session.hpp"
#include "tests/support/sprite_folder_test.hpp"

namespace pixboard::testing {
namespace {

constexpr double tickSeconds = 33 * playerPeriodSeconds;  // playTone's one tick: 56.64 ms

struct QuestionCase {
  const char* key;
  const char* text;
  bool playsTune;
  int blankColumns;
};

class ConfirmPromptTest : public MemoryFolderTest,
                          public ::testing::WithParamInterface<QuestionCase> {};

TEST_P(ConfirmPromptTest, IsShownAtRowFiveWhileItWaits) {
  Session session(GetParam().key, folder.drive());
  EXPECT_EQ(session.run(), ExitStatus::scriptRanOut);
  EXPECT_EQ(session.textAt(5, 65, 12), (std::string(GetParam().text) + " ").substr(0, 12));
  EXPECT_EQ(session.services.screen.textRow(), 6);
  EXPECT_EQ(session.services.screen.textColumn(), 1);
}

TEST_P(ConfirmPromptTest, OtherKeysAskAgainWithTheSoundAndNoBlanksTheQuestion) {
  const QuestionCase& c = GetParam();
  // Pen colour 4 and a fill flood the screen, so that what a no blanks shows against colour 4.
  Session session(std::string("zzzp") + c.key + "7<Enter><Up>n", folder.drive());
  session.watchPasses();
  EXPECT_EQ(session.run(), ExitStatus::scriptRanOut);

  // Asked at 0.5 s and again for each of the three other keys, at 0.6, 0.7 and 0.8 s.
  const std::vector<Tone> tones = tonesNear(session.host.scheduled, 1500);
  const std::vector<Tone> tunes = tonesNear(session.host.scheduled, 262);
  if (c.playsTune) {
    EXPECT_TRUE(tones.empty());
    ASSERT_EQ(tunes.size(), 4u);
    for (int i = 0; i < 4; ++i) {
      EXPECT_NEAR(tunes[i].startSeconds, 0.5 + 0.1 * i, 1e-9);
      EXPECT_NEAR(tunes[i].endSeconds - tunes[i].startSeconds, 15 * playerPeriodSeconds, 1e-9);
    }
    EXPECT_EQ(tonesNear(session.host.scheduled, 494).size(), 4u);
  } else {
    EXPECT_TRUE(tunes.empty());
    ASSERT_EQ(tones.size(), 4u);
    for (int i = 0; i < 4; ++i) {
      EXPECT_NEAR(tones[i].startSeconds, 0.5 + 0.1 * i, 1e-9);
      EXPECT_NEAR(tones[i].endSeconds - tones[i].startSeconds, tickSeconds, 1e-9);
    }
  }

  // The no blanked exactly its columns; the next column keeps the flood's colour.
  const Screen& screen = session.services.screen;
  const int nextColumn = 65 + c.blankColumns;
  for (int y = 4 * cellHeight; y < 5 * cellHeight; ++y) {
    for (int x = 64 * cellWidth; x < (nextColumn - 1) * cellWidth; ++x) {
      ASSERT_EQ(screen.getPixel({x, y}), 0) << x << ", " << y;
    }
    for (int x = (nextColumn - 1) * cellWidth; x < nextColumn * cellWidth; ++x) {
      ASSERT_EQ(screen.getPixel({x, y}), 4) << x << ", " << y;
    }
  }
  // Editing goes on with nothing changed.
  const PassView& afterNo = session.passes[session.passAfterKey("n")];
  EXPECT_EQ(afterNo.state.cursor.column, 1);
  EXPECT_EQ(afterNo.state.pens.penColour, 4);
  EXPECT_EQ(session.passes.back().state.keyText, "");
}

INSTANTIATE_TEST_SUITE_P(Questions, ConfirmPromptTest,
                         ::testing::Values(QuestionCase{"s", "Save? (Y/N)", false, 11},
                                           QuestionCase{"L", "Load? (Y/N)", false, 11},
                                           QuestionCase{"n", "New? (Y/N) ", false, 11},
                                           QuestionCase{"C", "Cls? (Y/N) ", false, 11},
                                           QuestionCase{"q", "End? (Y/N) ", true, 11},
                                           QuestionCase{"Y", "Life? (Y/N) ", false, 12}),
                         [](const auto& info) { return std::string(1, info.param.key[0]); });

using ConfirmPromptAnswerTest = MemoryFolderTest;

TEST_F(ConfirmPromptAnswerTest, AYesTypedAheadAnswersAtOnceInEitherCase) {
  for (const char* script : {"c<gap 0>y", "c<gap 0>Y"}) {
    SCOPED_TRACE(script);
    Session session(script, folder.drive());
    session.watchPasses();
    EXPECT_EQ(session.run(), ExitStatus::scriptRanOut);
    // Clear ran: it took a snapshot of the 43 x 31 capture rectangle.
    EXPECT_EQ(session.program.images.snapshot[0], 43);
    EXPECT_EQ(session.program.images.snapshot[1], 31);
    EXPECT_EQ(tonesNear(session.host.scheduled, 1500).size(), 1u);
  }
}

TEST_F(ConfirmPromptAnswerTest, EndAnsweredYesSaysGoodByeAndEndsAtOnce) {
  Session session("qy", folder.drive());
  EXPECT_EQ(session.run(), ExitStatus::ended);
  EXPECT_EQ(session.textAt(6, 1, 21), "Program by: Tamsworth");
  EXPECT_EQ(session.textAt(7, 1, 14), "Good-Bye~  ^_^");
  // The last tone starts as the tune ends and is cut as soon as it has started.
  const std::vector<Tone>& scheduled = session.host.scheduled;
  ASSERT_FALSE(scheduled.empty());
  EXPECT_NEAR(scheduled.back().frequencyHz, 1500, 2);
  EXPECT_NEAR(scheduled.back().startSeconds, session.now(), 1e-9);
  EXPECT_TRUE(tonesNear(session.host.tones(), 1500).empty());
}

}  // namespace
}  // namespace pixboard::testing
