// Scenario tests of the load dialog: a saved picture coming back, missing and empty files, and
// drawing files that cannot be read or shown.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/child_process.hpp"
#include "tests/support/drawing_file_scenarios.hpp"

namespace pixboard::testing {
namespace {

using LoadDialogTest = DrawingFolderTest;
using LoadDialogOnAFolderTest = DrawingOnAFolderTest;

const std::vector<std::string> spriteFiles = {"PIXBOARD.ICO", "PIXBOARD.PRG"};
const std::vector<PaintedCell> oneCell = {{1, 1, 1}};

std::vector<int> snapshotWords(const Session& session) {
  const auto& snapshot = session.program.images.snapshot;
  return {snapshot.begin(), snapshot.end()};
}

TEST_F(LoadDialogTest, SavedPictureComesBackInANewSession) {
  {
    Session session(paintSamplePicture + "sypic<Enter><Esc>", folder.drive());
    EXPECT_EQ(session.run(), ExitStatus::scriptRanOut);
  }
  const std::string saved = folder.readFile("PIC.DRW");
  EXPECT_EQ(saved.substr(0, 8), " 43  31 ");
  EXPECT_EQ(saved.find_first_of("\r\n"), std::string::npos);

  // The cursor starts on painted cell (1, 1); moving it away shows that cell too.
  Session session("lypic<Enter><Esc><Right>", folder.drive());
  EXPECT_EQ(session.run(), ExitStatus::scriptRanOut);
  expectPicture(session, samplePicture);
  EXPECT_EQ(session.textAt(3, 65, 10), "FILE: pic ");
  EXPECT_EQ(session.program.state.dialogNames.loadName, "pic");
  EXPECT_EQ(snapshotWords(session), drawingWords(samplePicture));
  EXPECT_FALSE(session.program.services.channel.isOpen());
}

TEST_F(LoadDialogTest, MissingFileIsReportedBelowTheName) {
  Session session("lynope<Enter>", folder.drive());
  EXPECT_EQ(session.run(), ExitStatus::scriptRanOut);
  const int row = rowShowing(session, "LOAD FILE-NAME:");
  ASSERT_NE(row, 0);
  EXPECT_EQ(rowText(session, row), "                    LOAD FILE-NAME:nope");
  EXPECT_EQ(rowText(session, row + 1), "                    FILE NOT FIND");
  // The session ended at the question: the probe's empty file is already gone.
  EXPECT_EQ(folder.names(), spriteFiles);
}

// A missing file (made empty by the probe) and an empty file alike: after the key the empty
// file is gone and the name is asked for again.
TEST_F(LoadDialogTest, MissingOrEmptyFileIsDeletedAndTheNameAskedAgain) {
  for (const bool existsEmpty : {false, true}) {
    SCOPED_TRACE(existsEmpty);
    if (existsEmpty) {
      folder.writeFile("NOPE.DRW", "");
    }
    Session session(" lynope<Enter>kq<Enter>", folder.drive());
    EXPECT_EQ(session.run(), ExitStatus::scriptRanOut);
    EXPECT_EQ(folder.names(), spriteFiles);
    EXPECT_EQ(questionTones(session), 2);
    EXPECT_EQ(session.program.state.dialogNames.loadName, "q");
    EXPECT_EQ(session.textAt(3, 65, 10), "FILE: q   ");
    expectPicture(session, oneCell);
  }
}

TEST_F(LoadDialogTest, EmptyOrLongNameBeepsAndAsksAgain) {
  Session session("ly<Enter>abcdefghi<Enter>Q<Enter>", folder.drive());
  EXPECT_EQ(session.run(), ExitStatus::scriptRanOut);
  EXPECT_EQ(shortBeeps(session), 2);
  EXPECT_EQ(folder.names(), spriteFiles);
  EXPECT_EQ(session.textAt(3, 65, 10), "FILE: Q   ");
}

TEST_F(LoadDialogTest, ReadsTheFirst401IntegersOnly) {
  folder.writeFile("MORE.DRW", drawingFileText(drawingWords(samplePicture)) + " 999 -7 40000");
  Session session("lymore<Enter><Esc><Right>", folder.drive());
  EXPECT_EQ(session.run(), ExitStatus::scriptRanOut);
  EXPECT_EQ(session.program.trap.errorCode(), 0);
  expectPicture(session, samplePicture);
}

// The words a capture never writes travel with the drawing: a save after a load writes the
// loaded file's last 27 integers, so a loaded file saved again is the same file.
TEST_F(LoadDialogTest, LastWordsOfTheLoadedFileAreSavedAgain) {
  std::vector<int> words = drawingWords(oneCell);
  for (int i = 374; i <= 400; ++i) {
    words[i] = (i % 2 == 0 ? 1 : -1) * (i * 80);
  }
  words[400] = -32768;
  const std::string text = drawingFileText(words);
  folder.writeFile("IN.DRW", text);
  Session session("lyin<Enter><Esc>syout<Enter><Esc>", folder.drive());
  EXPECT_EQ(session.run(), ExitStatus::scriptRanOut);
  EXPECT_EQ(snapshotWords(session), words);
  EXPECT_EQ(folder.readFile("OUT.DRW"), text);
}

// An 8 x 1 block of the colours 0 to 7 lands on row y = 160, which no cell stands for: every
// cell is rebuilt from an uncovered preview pixel and becomes colour 0.
TEST_F(LoadDialogTest, SmallBlockIsPutAtTheCornerAndTheGridRebuilt) {
  std::vector<int> words(401, 0);
  words[0] = 8;
  words[1] = 1;
  words[2] = 0b01010101 + 256 * 0b00110011;  // planes 0 and 1
  words[3] = 0b00001111;                     // plane 2; plane 3 empty
  folder.writeFile("STRIP.DRW", drawingFileText(words));
  Session session(" lystrip<Enter><Esc><Right>", folder.drive());
  EXPECT_EQ(session.run(), ExitStatus::scriptRanOut);
  std::vector<PaintedCell> strip;
  for (int i = 0; i < 8; ++i) {
    strip.push_back({i, 0, i});
  }
  expectPicture(session, strip);
}

// A file that cannot be read completely, or whose block cannot be shown, is reported; the
// picture on the editing screen afterwards is the one from before the load, and the channel
// is closed, so that the next load works.
TEST_F(LoadDialogTest, UnusableFileLeavesThePictureAsItWas) {
  struct Case {
    std::string name;
    std::vector<int> words;
    int error;
    std::string firstLine;
  };
  auto changed = [](int index, int value) {
    std::vector<int> words = drawingWords({{5, 5, 4}});
    words[index] = value;
    return words;
  };
  std::vector<int> tooShort = drawingWords({{5, 5, 4}});
  tooShort.pop_back();
  auto header = [](int width, int height) {
    std::vector<int> words(401, 0);
    words[0] = width;
    words[1] = height;
    return words;
  };
  const std::vector<Case> cases = {
      {"fewer than 401 integers", tooShort, 62, "Error Number 62"},
      {"integer out of range", changed(200, 40000), 6, ""},
      {"width 0", changed(0, 0), 5, "Error Number 5"},
      {"negative height", changed(1, -1), 5, "Error Number 5"},
      {"too wide for the screen", header(111, 1), 5, "Error Number 5"},
      {"too high for the screen", header(8, 191), 5, "Error Number 5"},
      {"more words than the array holds", header(110, 190), 5, "Error Number 5"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    folder.writeFile("BAD.DRW", drawingFileText(test.words));
    folder.writeFile("GOOD.DRW", drawingFileText(drawingWords({{5, 5, 4}})));
    {
      Session session(" lybad<Enter>", folder.drive());
      EXPECT_EQ(session.run(), ExitStatus::scriptRanOut);
      EXPECT_EQ(session.textAt(11, 31, 15), (test.firstLine + "               ").substr(0, 15));
      EXPECT_EQ(session.textAt(21, 30, 18), "Press any key push");
    }
    int errorSeen = 0;
    Session session(" lybad<Enter><wait 1000>k<wait 1000>lygood<Enter><Esc><Right>",
                    folder.drive());
    session.program.onEditPass = [&](const Program& program) {
      if (program.trap.errorCode() != 0 && errorSeen == 0) {
        errorSeen = program.trap.errorCode();
        EXPECT_FALSE(program.services.channel.isOpen());
        EXPECT_EQ(program.state.dialogNames.loadName, "bad");
        expectPicture(session, oneCell);
      }
    };
    EXPECT_EQ(session.run(), ExitStatus::scriptRanOut);
    EXPECT_EQ(errorSeen, test.error);
    expectPicture(session, {{5, 5, 4}});
  }
}

// A link to an empty file reads as no drawing, as the empty file does; but the program made
// neither, so both stay: only the empty file the probe stood for is forgotten.
TEST_F(LoadDialogOnAFolderTest, LinkToAnEmptyFileIsNotFoundAndKept) {
  folder.writeFile("empty", "");
  ASSERT_EQ(::symlink("empty", "NOPE.DRW"), 0);
  Session session(" lynope<Enter>kq<Enter>");
  EXPECT_EQ(session.run(), ExitStatus::scriptRanOut);
  EXPECT_EQ(questionTones(session), 2);
  EXPECT_EQ(session.program.state.dialogNames.loadName, "q");
  EXPECT_TRUE(std::filesystem::is_symlink("NOPE.DRW"));
  EXPECT_EQ(folder.readFile("NOPE.DRW"), "");
  EXPECT_EQ(namesIn(folder.path()),
            (std::vector<std::string>{"NOPE.DRW", "PIXBOARD.ICO", "PIXBOARD.PRG", "empty"}));
}

// The bytes of address space the process holds now.
rlim_t addressSpaceInUse() {
  std::ifstream statm("/proc/self/statm");
  rlim_t pages = 0;
  statm >> pages;
  return pages * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE));
}

// A file of one huge item without digits is read as a stream: under an address space far
// smaller than the file the item reads as 0, the next read meets the end (62), and the picture
// is kept.
TEST_F(LoadDialogOnAFolderTest, HugeFileIsReadInLittleMemory) {
  if (addressSanitizerIsOn) {
    GTEST_SKIP() << "the address sanitizer needs more address space than the limit leaves";
  }
  constexpr off_t fileBytes = off_t{256} << 20;
  constexpr rlim_t headroomBytes = rlim_t{64} << 20;
  folder.writeFile("HUGE.DRW", "");
  ASSERT_EQ(::truncate((folder.path() / "HUGE.DRW").c_str(), fileBytes), 0);
  const int result = runInChild([&] {
    const rlimit limit{addressSpaceInUse() + headroomBytes, addressSpaceInUse() + headroomBytes};
    if (::setrlimit(RLIMIT_AS, &limit) != 0) {
      return childCannotRun;
    }
    {
      Session atTrap(paintSamplePicture + "lyhuge<Enter>");
      EXPECT_EQ(atTrap.run(), ExitStatus::scriptRanOut);
      EXPECT_EQ(atTrap.textAt(11, 31, 15), "Error Number 62");
    }
    Session session(paintSamplePicture + "lyhuge<Enter><wait 1000>k<wait 1000>", folder.drive());
    EXPECT_EQ(session.run(), ExitStatus::scriptRanOut);
    EXPECT_EQ(session.program.trap.errorCode(), 62);
    expectPicture(session, samplePicture);
    return ::testing::Test::HasFailure() ? 1 : 0;
  });
  if (result == childCannotRun) {
    GTEST_SKIP() << "cannot limit the address space";
  }
  EXPECT_EQ(result, 0);
}

TEST_F(LoadDialogTest, WildcardInTheNameIsReported) {
  Session session("lya*<Enter>", folder.drive());
  EXPECT_EQ(session.run(), ExitStatus::scriptRanOut);
  EXPECT_EQ(session.program.trap.errorCode(), 64);
  EXPECT_EQ(session.textAt(11, 31, 15), "Error Number 64");
  EXPECT_EQ(folder.names(), spriteFiles);
}

}  // namespace
}  // namespace pixboard::testing
