// Scenario tests of the save dialog: the file it writes, its questions and refusals, and what a
// failing save leaves behind.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <string>
#include <vector>

#include "tests/support/drawing_file_scenarios.hpp"

namespace pixboard::testing {
namespace {

using SaveDialogTest = DrawingFolderTest;
using SaveDialogOnAFolderTest = DrawingOnAFolderTest;

const std::vector<PaintedCell> oneCell = {{1, 1, 1}};
const std::vector<std::string> spriteFiles = {"PIXBOARD.ICO", "PIXBOARD.PRG"};

std::vector<std::string> withSpriteFiles(std::vector<std::string> names) {
  names.insert(names.end(), spriteFiles.begin(), spriteFiles.end());
  std::ranges::sort(names);
  return names;
}

TEST_F(SaveDialogTest, NewNameWritesTheSnapshotAsOneLineAndReturnsToThePicture) {
  Session session(" sypic<Enter><Esc>", folder.drive());
  EXPECT_EQ(session.run(), ExitStatus::scriptRanOut);

  // Only cell (1, 1) is painted: bit 6 of the first plane-0 byte of block row 1, the low half of
  // word 14. Words 374 to 400 are zeros in a run that loaded nothing.
  std::vector<int> words = blankDrawingWords();
  words[14] = 64;
  const std::string expected = drawingFileText(words);
  EXPECT_EQ(folder.readFile("PIC.DRW"), expected);
  // The file itself, not only the text the helper makes: the block's width and height first.
  EXPECT_EQ(folder.readFile("PIC.DRW").substr(0, 8), " 43  31 ");
  EXPECT_EQ(shortBeeps(session), 0);
  EXPECT_EQ(questionTones(session), 1);
  EXPECT_EQ(session.program.state.dialogNames.saveName, "pic");
  EXPECT_EQ(session.textAt(3, 65, 10), "FILE:     ");
  expectPicture(session, oneCell);
  EXPECT_FALSE(session.program.dialogCaptureHeld);
}

TEST_F(SaveDialogTest, EmptyFolderListsNothingAndTakesItsFirstDrawing) {
  {
    Session session(" sy", folder.drive());
    EXPECT_EQ(session.run(), ExitStatus::scriptRanOut);
    EXPECT_EQ(rowText(session, 1).substr(0, 3), "C:\\");
    const int freeRow = rowShowing(session, "Bytes free");
    ASSERT_GT(freeRow, 1);
    for (int row = 2; row < freeRow; ++row) {
      EXPECT_EQ(rowText(session, row), "") << "row " << row;
    }
    EXPECT_EQ(rowText(session, freeRow + 1), "                    QUIK='Q'");
    EXPECT_EQ(rowText(session, freeRow + 2), "                    SAVE FILE-NAME:");
    EXPECT_EQ(session.program.trap.errorCode(), 0);
  }
  Session session(" syfirst<Enter><Esc>", folder.drive());
  EXPECT_EQ(session.run(), ExitStatus::scriptRanOut);
  EXPECT_EQ(folder.readFile("FIRST.DRW"), drawingFileText(drawingWords(oneCell)));
}

TEST_F(SaveDialogTest, NonEmptyFileIsReplacedOnlyAfterYes) {
  const std::string oldText = drawingFileText(blankDrawingWords());
  struct Case {
    std::string answers;
    bool replaced;
  };
  for (const Case& test : std::vector<Case>{{"y<Esc>", true},
                                            {"Y<Esc>", true},
                                            {"xa<Up>y<Esc>", true},
                                            {"n", false},
                                            {"N", false}}) {
    SCOPED_TRACE(test.answers);
    folder.writeFile("PIC.DRW", oldText);
    Session session(" sypic<Enter>" + test.answers, folder.drive());
    EXPECT_EQ(session.run(), ExitStatus::scriptRanOut);
    EXPECT_EQ(folder.readFile("PIC.DRW"),
              test.replaced ? drawingFileText(drawingWords(oneCell)) : oldText);
    // One beep before the first question, none when it is asked again.
    EXPECT_EQ(shortBeeps(session), 1);
    if (!test.replaced) {
      // No: the screen was cleared and the name is asked for again, with the file listed.
      EXPECT_EQ(rowShowing(session, "OVER-WRITE"), 0);
      EXPECT_NE(rowShowing(session, "PIC     .DRW"), 0);
      EXPECT_EQ(rowText(session, rowShowing(session, "SAVE FILE-NAME:")),
                "                    SAVE FILE-NAME:");
    }
  }
}

TEST_F(SaveDialogTest, OtherKeysAskAgainOnTheNextRow) {
  folder.writeFile("PIC.DRW", " 1 ");
  Session session(" sypic<Enter>a<Enter>", folder.drive());
  EXPECT_EQ(session.run(), ExitStatus::scriptRanOut);
  const int promptRow = rowShowing(session, "SAVE FILE-NAME:pic");
  ASSERT_NE(promptRow, 0);
  for (int row = promptRow + 1; row <= promptRow + 3; ++row) {
    EXPECT_EQ(rowText(session, row), "                    OVER-WRITE? (Y/N)") << "row " << row;
  }
  EXPECT_EQ(rowText(session, promptRow + 4), "");
  EXPECT_EQ(shortBeeps(session), 1);
  EXPECT_EQ(folder.readFile("PIC.DRW"), " 1 ");
}

TEST_F(SaveDialogTest, EmptyFileIsWrittenWithoutQuestion) {
  folder.writeFile("PIC.DRW", "");
  Session session(" sypic<Enter><Esc>", folder.drive());
  EXPECT_EQ(session.run(), ExitStatus::scriptRanOut);
  EXPECT_EQ(folder.readFile("PIC.DRW"), drawingFileText(drawingWords(oneCell)));
  EXPECT_EQ(shortBeeps(session), 0);
}

TEST_F(SaveDialogTest, QuitNameTouchesNoFile) {
  for (const std::string name : {"q", "Q"}) {
    SCOPED_TRACE(name);
    Session session(" sy" + name + "<Enter>", folder.drive());
    EXPECT_EQ(session.run(), ExitStatus::scriptRanOut);
    EXPECT_EQ(folder.names(), spriteFiles);
    EXPECT_EQ(session.program.state.dialogNames.saveName, name);
    EXPECT_EQ(session.textAt(3, 65, 10), "FILE:     ");
    expectPicture(session, oneCell);
  }
}

// Ctrl+C at either dialog's name prompt ends the program at once, like End: status 0, the
// name unchanged, no file made, the screen left as the break drew it.
TEST_F(SaveDialogTest, CtrlCAtTheNamePromptEndsTheProgram) {
  for (const char* dialog : {"s", "l"}) {
    SCOPED_TRACE(dialog);
    Session session(std::string(" ") + dialog + "yab<C-c>", folder.drive());
    EXPECT_EQ(session.run(), ExitStatus::ended);
    const int promptRow = rowShowing(session, "FILE-NAME:");
    ASSERT_GT(promptRow, 1);
    EXPECT_EQ(rowText(session, promptRow).substr(20),
              std::string(*dialog == 's' ? "SAVE" : "LOAD") + " FILE-NAME:ab*Break*");
    EXPECT_EQ(session.program.state.dialogNames.saveName, "");
    EXPECT_EQ(session.program.state.dialogNames.loadName, "");
    EXPECT_EQ(folder.names(), spriteFiles);
  }
}

TEST_F(SaveDialogTest, EmptyOrLongNameBeepsAndAsksAgain) {
  {
    // After the refusal the screen holds one fresh listing and one prompt, where typing goes on.
    Session session(" sy<Enter>x", folder.drive());
    EXPECT_EQ(session.run(), ExitStatus::scriptRanOut);
    EXPECT_EQ(shortBeeps(session), 1);
    const int promptRow = rowShowing(session, "SAVE FILE-NAME:");
    EXPECT_EQ(rowText(session, promptRow), "                    SAVE FILE-NAME:x");
    EXPECT_EQ(rowText(session, promptRow + 1), "");
  }
  Session session(" sy<Enter>abcdefghi<Enter>abcdefgh<Enter><Esc>", folder.drive());
  EXPECT_EQ(session.run(), ExitStatus::scriptRanOut);
  EXPECT_EQ(shortBeeps(session), 2);
  EXPECT_EQ(folder.names(), withSpriteFiles({"ABCDEFGH.DRW"}));
}

TEST_F(SaveDialogTest, NameIsCapitalisedAndTakenWithoutLeadingSpaces) {
  for (const std::string typed : {"cat", "  cat", "Cat  "}) {
    SCOPED_TRACE(typed);
    Session session(" sy" + typed + "<Enter><Esc>", folder.drive());
    EXPECT_EQ(session.run(), ExitStatus::scriptRanOut);
    EXPECT_EQ(folder.names(), withSpriteFiles({"CAT.DRW"}));
    folder.remove("CAT.DRW");
  }
}

// An error in the dialog shows the trap's message; after its key the editing screen shows the
// picture as it was when the dialog began, and the channel is free for the next save.
TEST_F(SaveDialogTest, BadNameIsReportedAndThePictureComesBack) {
  for (const std::string typed : {"a.b", "\"a,b\"", "a*"}) {
    SCOPED_TRACE(typed);
    {
      Session session(paintSamplePicture + "sy" + typed + "<Enter>", folder.drive());
      EXPECT_EQ(session.run(), ExitStatus::scriptRanOut);
      EXPECT_EQ(session.textAt(11, 31, 15), "Error Number 64");
      EXPECT_EQ(session.textAt(12, 31, 16), "File Name matter");
    }
    Session session(
        paintSamplePicture + "sy" + typed + "<Enter><wait 1000>k<wait 1000>syok<Enter><Esc>",
        folder.drive());
    EXPECT_EQ(session.run(), ExitStatus::scriptRanOut);
    EXPECT_EQ(session.program.trap.errorCode(), 64);
    expectPicture(session, samplePicture);
    EXPECT_EQ(folder.readFile("OK.DRW"), drawingFileText(drawingWords(samplePicture)));
    EXPECT_EQ(folder.names(), withSpriteFiles({"OK.DRW"}));
    folder.remove("OK.DRW");
  }
}

// Limits the size of files this process writes, so that a save runs out of room part-way.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    previousHandler_ = signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved_;
    limited.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limited);
  }
  ~FileSizeLimit() {
    lift();
    signal(SIGXFSZ, previousHandler_);
  }
  void lift() { setrlimit(RLIMIT_FSIZE, &saved_); }

 private:
  rlimit saved_{};
  sighandler_t previousHandler_ = SIG_DFL;
};

TEST_F(SaveDialogOnAFolderTest, FailedSaveKeepsTheOldFileAndFreesTheChannel) {
  const std::string oldText = drawingFileText(drawingWords(oneCell));
  folder.writeFile("OLD.DRW", oldText);
  // The drawing's text is over 1,200 bytes: the second 512-byte piece no longer fits.
  FileSizeLimit limit(600);
  Session session(paintSamplePicture + "syold<Enter>y<wait 1000>k<wait 1000>syold<Enter>y<Esc>",
                  folder.drive());
  int errorSeen = 0;
  session.program.onEditPass = [&](const Program& program) {
    if (program.trap.errorCode() != 0 && errorSeen == 0) {
      errorSeen = program.trap.errorCode();
      EXPECT_FALSE(program.services.channel.isOpen());
      EXPECT_EQ(folder.readFile("OLD.DRW"), oldText);
      EXPECT_EQ(folderNames(), withSpriteFiles({"OLD.DRW"}));
      expectPicture(session, samplePicture);
      limit.lift();
    }
  };
  EXPECT_EQ(session.run(), ExitStatus::scriptRanOut);
  EXPECT_EQ(errorSeen, 61);
  EXPECT_EQ(folder.readFile("OLD.DRW"), drawingFileText(drawingWords(samplePicture)));
  EXPECT_EQ(folderNames(), withSpriteFiles({"OLD.DRW"}));
}

}  // namespace
}  // namespace pixboard::testing
