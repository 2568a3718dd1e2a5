// Scenario tests of the error trap (its screen, its sweep, what it restores and closes) and of
// the report for an error that no trap catches.
#include "error_trap/error_trap.hpp"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "assets/builtin_sprites.hpp"
#include "services/error.hpp"
#include "services/image_block.hpp"
#include "tests/support/drawing_file_scenarios.hpp"

namespace pixboard::testing {
namespace {

using ErrorTrapTest = DrawingFolderTest;

// Makes the first pass of the editing loop fail with this error number.
void failFirstPass(Session& session, int errorNumber) {
  session.program.onEditPass = [errorNumber, failed = false](const Program&) mutable {
    if (!failed) {
      failed = true;
      throw ServiceError(errorNumber);
    }
  };
}

TEST_F(ErrorTrapTest, ShowsTheLinesOfItsNumberOnly) {
  struct Case {
    int number;
    std::string firstLine;
    std::string secondLine;
  };
  for (const Case& test :
       std::vector<Case>{{66, "Error Number 66", ""},
                         {7, "Error Number 7", "Memory Little"},
                         {5, "Error Number 5", "Please PIXBOARD.ICO file search"},
                         {6, "", ""},
                         {99, "", ""}}) {
    SCOPED_TRACE(test.number);
    Session session("", folder.drive());
    failFirstPass(session, test.number);
    EXPECT_EQ(session.run(), ExitStatus::scriptRanOut);
    EXPECT_EQ(session.program.trap.errorCode(), test.number);
    for (int row = 1; row <= 25; ++row) {
      std::string expected;
      if (row == 11 && !test.firstLine.empty()) {
        expected = std::string(30, ' ') + test.firstLine;
      } else if (row == 12 && !test.secondLine.empty()) {
        expected = std::string(30, ' ') + test.secondLine;
      } else if (row == 21) {
        expected = std::string(29, ' ') + "Press any key push";
      }
      EXPECT_EQ(rowText(session, row), expected) << "row " << row;
    }
  }
}

// Five tones of 33 player periods at 100 to 1300 Hz, each as the timer sounds it, one after
// the other from the moment of the error.
TEST_F(ErrorTrapTest, SweepIsFiveRisingTones) {
  Session session("<wait 2000>k", folder.drive());
  failFirstPass(session, 66);
  EXPECT_EQ(session.run(), ExitStatus::scriptRanOut);
  const std::vector<Tone>& tones = session.host.tones();
  ASSERT_GE(tones.size(), 5u);
  const double toneSeconds = 33 * 2048 / 1193180.0;
  double start = 0;
  for (int i = 0; i < 5; ++i) {
    const int frequencyHz = 100 + 300 * i;
    SCOPED_TRACE(frequencyHz);
    EXPECT_DOUBLE_EQ(tones[i].frequencyHz, 1193180.0 / (1193180 / frequencyHz));
    EXPECT_NEAR(tones[i].startSeconds, start, 1e-9);
    EXPECT_NEAR(tones[i].endSeconds - tones[i].startSeconds, toneSeconds, 1e-9);
    start = tones[i].endSeconds;
  }
  EXPECT_EQ(tones.size(), 5u);
}

TEST(ErrorTrapStartTest, MissingCursorSpriteIsReportedOnceAndTheBuiltInCursorShown) {
  TempDirectory folder;
  std::filesystem::copy_file(assetDirectory() / "PIXBOARD.PRG", folder.path() / "PIXBOARD.PRG");
  {
    Session session("", folder.drive());
    EXPECT_EQ(session.run(), ExitStatus::scriptRanOut);
    EXPECT_EQ(session.textAt(11, 31, 15), "Error Number 53");
    EXPECT_EQ(session.textAt(12, 31, 36), "PIXBOARD.ICO or *.DRW File not found");
  }

  // The built-in cursor drawn alone on a blank screen, for comparison.
  HeadlessHost referenceHost({});
  Screen reference(referenceHost);
  reference.setGraphicsMode();
  putImageXor(reference, {11, 11}, builtinCursorSprite());

  Session session("<Up>", folder.drive());
  int passesAfterTrap = 0;
  int wrongPixels = -1;
  session.program.onEditPass = [&](const Program& program) {
    if (program.trap.errorCode() == 53 && passesAfterTrap++ == 0) {
      wrongPixels = 0;
      for (int y = 11; y <= 19; ++y) {
        for (int x = 11; x <= 19; ++x) {
          wrongPixels += program.services.screen.pixelAt(x, y) != reference.pixelAt(x, y);
        }
      }
    }
  };
  EXPECT_EQ(session.run(), ExitStatus::scriptRanOut);
  EXPECT_EQ(wrongPixels, 0);
  EXPECT_GT(passesAfterTrap, 1);
  EXPECT_EQ(session.textAt(7, 65, 9), "HELP: 'H'");
}

// The trap gives up the channel a failure left open, throwing away a half-written file, and
// brings back the picture as it was when the error came.
TEST_F(ErrorTrapTest, ClosesTheChannelAndBringsThePictureBack) {
  const std::string oldText = drawingFileText(blankDrawingWords());
  folder.writeFile("OLD.DRW", oldText);
  Session session(" <wait 1000><Up><wait 1000><Right>", folder.drive());
  bool failed = false;
  bool checkedAfterTrap = false;
  session.program.onEditPass = [&](const Program& program) {
    if (failed && !checkedAfterTrap) {
      checkedAfterTrap = true;
      EXPECT_FALSE(program.services.channel.isOpen());
      EXPECT_EQ(folder.readFile("OLD.DRW"), oldText);
      EXPECT_EQ(folder.names(),
                (std::vector<std::string>{"OLD.DRW", "PIXBOARD.ICO", "PIXBOARD.PRG"}));
    }
    if (!failed && program.services.screen.pixelAt(531, 161) == 1) {
      failed = true;
      session.services.channel.openFile("OLD.DRW", FileMode::output);
      session.services.channel.writeInteger(1);
      throw ServiceError(ErrorNumber::diskFull);
    }
  };
  EXPECT_EQ(session.run(), ExitStatus::scriptRanOut);
  EXPECT_TRUE(checkedAfterTrap);
  EXPECT_EQ(session.program.trap.errorCode(), 61);
  expectPicture(session, {{1, 1, 1}});
}

// An error while an error is being handled: the report at the text cursor, a pause in which
// typed keys are thrown away, one key awaited, and the run ends with the untrapped-error status.
TEST_F(ErrorTrapTest, ErrorDuringTheTrapEndsWithTheReport) {
  Session session("ab<wait 1000>c", folder.drive());
  session.program.onEditPass = [&](const Program&) {
    session.services.screen.locateText(10, 1);
    session.program.trap.enterTrap(66);
    throw ServiceError(ErrorNumber::outOfMemory);
  };
  EXPECT_EQ(session.run(), ExitStatus::untrappedError);
  const std::string line = "Out of memory in line 0 of module PIXBOARD at address 0000:0000";
  EXPECT_EQ(session.textAt(11, 1, static_cast<int>(line.size())), line);
  EXPECT_EQ(session.textAt(13, 1, 31), "Hit any key to return to system");
  EXPECT_EQ(session.host.keysLeft(), 0u);
  EXPECT_DOUBLE_EQ(session.host.nowSeconds(), 1.3);
}

// Without a display the graphics mode fails before the trap is installed; the report goes to
// the host's terminal, and the headless host, which has no terminal keys, answers its key wait
// at once.
TEST_F(ErrorTrapTest, ReportWithoutDisplayGoesToTheTerminal) {
  HeadlessOptions options;
  options.display = false;
  Session session("", folder.drive(), options);
  const int status = session.run();

  EXPECT_EQ(status, ExitStatus::untrappedError);
  EXPECT_EQ(session.host.terminalText(),
            "\nIllegal function call in line 0 of module PIXBOARD at address 0000:0000\n"
            "\nHit any key to return to system\n");
  EXPECT_DOUBLE_EQ(session.host.nowSeconds(), 0.5);
}

}  // namespace
}  // namespace pixboard::testing
