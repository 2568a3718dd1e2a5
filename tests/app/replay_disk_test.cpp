// The program's recordings carry their disk: a replay answers from it, writes nothing but the
// outputs it names, shows in an empty folder what it showed in the recorded one, and stops with
// the bad-option status where a script asks what the recording never answered.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "host/drives/disk_lines.hpp"
#include "host/host.hpp"
#include "tests/support/recorded_session.hpp"
#include "tests/support/temp_directory.hpp"

namespace pixboard {
namespace {

using testing::namesIn;

// Runs the program in the current folder, its standard error into err.txt there.
int runProgram(const std::string& arguments) {
  const std::string command = std::string("'") + PIXBOARD_EXE + "' " + arguments + " 2>err.txt";
  const int result = std::system(command.c_str());
  std::filesystem::remove("err.txt");
  return WIFEXITED(result) ? WEXITSTATUS(result) : -1;
}

int runProgram(const std::string& arguments, std::string& errors, testing::TempDirectory& folder) {
  const std::string command = std::string("'") + PIXBOARD_EXE + "' " + arguments + " 2>err.txt";
  const int result = std::system(command.c_str());
  errors = folder.readFile("err.txt");
  std::filesystem::remove("err.txt");
  return WIFEXITED(result) ? WEXITSTATUS(result) : -1;
}

std::string folderPath(const testing::TempDirectory& folder) {
  return std::filesystem::canonical(folder.path()).string();
}

// Paints a little and saves BOX, as the user did before the other picture took its name.
constexpr const char* boxSession = "<Right> z<gap 0>zzz<gap 100><Down> p<Left>sybox<Enter> ";

// The replay of a recording that saved BOX.DRW, run where BOX.DRW holds another picture: no
// question of overwriting eats its keys, the other picture stays, no file is made but the
// outputs, and the GIF and screenshot are those of a replay in an empty folder.
TEST(ReplayOnItsDisk, LeavesTheFolderAsItWasAndShowsWhatAnEmptyFolderShows) {
  std::string recording;
  {
    testing::SpriteFolder recorded;
    recorded.writeFile("keys.txt", boxSession);
    ASSERT_EQ(runProgram("--headless --keys keys.txt --record box.keys"), ExitStatus::scriptRanOut);
    ASSERT_TRUE(recorded.readFile("BOX.DRW").starts_with(" 43  31 "));
    recording = recorded.readFile("box.keys");
  }
  const std::string replay = "--headless --keys box.keys --timelapse t.gif --screenshot s.png";
  testing::SpriteFolder other;
  const std::string otherBox = " 2  2  1  2  3 4 ";
  other.writeFile("BOX.DRW", otherBox);
  other.writeFile("box.keys", recording);
  ASSERT_EQ(runProgram(replay), ExitStatus::scriptRanOut);
  EXPECT_EQ(other.readFile("BOX.DRW"), otherBox);
  EXPECT_EQ(namesIn(other.path()),
            (std::vector<std::string>{"BOX.DRW", "PIXBOARD.ICO", "PIXBOARD.PRG", "box.keys",
                                      "s.png", "t.gif"}));
  testing::TempDirectory empty;
  empty.writeFile("box.keys", recording);
  ASSERT_EQ(runProgram(replay), ExitStatus::scriptRanOut);
  EXPECT_EQ(namesIn(empty.path()), (std::vector<std::string>{"box.keys", "s.png", "t.gif"}));
  EXPECT_EQ(empty.readFile("s.png"), other.readFile("s.png"));
  EXPECT_EQ(empty.readFile("t.gif"), other.readFile("t.gif"));
}

// Recorded in a folder without the sprite files, which came from the installed data folder: the
// replay reads them where the recording says they were, though this machine has none there.
TEST(ReplayOnItsDisk, TheSpriteFilesComeFromTheRecordedDataFolder) {
  testing::TempDirectory folder;
  folder.writeFile("keys.txt", "<Right> z<Down> ");
  ASSERT_EQ(runProgram("--headless --keys keys.txt --record r.keys --screenshot a.png"),
            ExitStatus::scriptRanOut);
  std::string recording = folder.readFile("r.keys");
  const std::size_t dataLine = recording.find("<disk data \"");
  ASSERT_NE(dataLine, std::string::npos) << recording;
  const std::size_t start = dataLine + 12;
  const std::string data = recording.substr(start, recording.find('"', start) - start);
  for (std::size_t at = recording.find(data); at != std::string::npos;
       at = recording.find(data, at)) {
    recording.replace(at, data.size(), "/elsewhere/share/pixboard");
  }
  folder.writeFile("moved.keys", recording);
  ASSERT_EQ(runProgram("--headless --keys moved.keys --screenshot b.png"),
            ExitStatus::scriptRanOut);
  EXPECT_EQ(folder.readFile("b.png"), folder.readFile("a.png"));
}

// A folder with three pictures, A, B and C, and so many other drawings that the listing scrolls.
void makeThreeDrawings(testing::TempDirectory& folder) {
  folder.writeFile("make.txt",
                   "<Right> z<Down> p<Left>syA<Enter> <Left><Left> p syB<Enter> <Down>zz p "
                   "syC<Enter> ");
  ASSERT_EQ(runProgram("--headless --keys make.txt"), ExitStatus::scriptRanOut);
  std::filesystem::remove(folder.path() / "make.txt");
  for (int i = 1; i <= 120; ++i) {
    folder.writeFile("F" + std::to_string(i) + ".DRW", " 1 ");
  }
}

// A load, a save over another drawing and the listings that scroll, recorded in the folder and
// replayed in an empty one: the same screen and sound, and, in memory, the same saved bytes.
TEST(ReplayOnItsDisk, ASessionOnThreeDrawingsReplaysInAnEmptyFolder) {
  testing::SpriteFolder folder;
  makeThreeDrawings(folder);
  const std::string oldB = folder.readFile("B.DRW");
  folder.writeFile("keys.txt", "lya<Enter><Esc><Right><Right> syb<Enter>y<Esc>");
  ASSERT_EQ(runProgram("--headless --keys keys.txt --record r.keys --screenshot s.png --wav s.wav"),
            ExitStatus::scriptRanOut);
  const std::string savedB = folder.readFile("B.DRW");
  ASSERT_NE(savedB, oldB);
  const std::string recording = folder.readFile("r.keys");

  testing::TempDirectory empty;
  empty.writeFile("r.keys", recording);
  ASSERT_EQ(runProgram("--headless --keys r.keys --screenshot s.png --wav s.wav"),
            ExitStatus::scriptRanOut);
  EXPECT_EQ(namesIn(empty.path()), (std::vector<std::string>{"r.keys", "s.png", "s.wav"}));
  EXPECT_EQ(empty.readFile("s.png"), folder.readFile("s.png"));
  EXPECT_EQ(empty.readFile("s.wav"), folder.readFile("s.wav"));

  std::map<std::string, std::string> saved;
  const testing::SessionView replayed = testing::replayOnItsDisk(recording, saved);
  EXPECT_EQ(replayed.status, ExitStatus::scriptRanOut);
  EXPECT_EQ(saved, (std::map<std::string, std::string>{{folderPath(folder) + "/B.DRW", savedB}}));
}

// The recording of a load of A, its name edited to C: the replay stops where the session asks
// for C, which the recording never answered, unless C: is mapped to the folder that has it.
TEST(ReplayOnItsDisk, AScriptThatDepartsStopsWithTheBadOptionStatusAndSaysWhere) {
  testing::SpriteFolder folder;
  makeThreeDrawings(folder);
  folder.writeFile("keys.txt", "lya<Enter><Esc>");
  ASSERT_EQ(runProgram("--headless --keys keys.txt --record r.keys"), ExitStatus::scriptRanOut);
  std::string edited = folder.readFile("r.keys");
  const std::size_t nameLine = edited.find(">a\n");
  ASSERT_NE(nameLine, std::string::npos) << edited;
  edited[nameLine + 1] = 'c';
  const std::size_t enterLine = nameLine + 3;
  const std::string enterAt = edited.substr(enterLine, edited.find('>', enterLine) + 1 - enterLine);
  ASSERT_EQ(edited.substr(enterLine + enterAt.size(), 8), "<Enter>\n");
  folder.writeFile("edited.keys", edited);

  std::string errors;
  EXPECT_EQ(runProgram("--headless --keys edited.keys", errors, folder), ExitStatus::badOption);
  EXPECT_EQ(errors, "pixboard: the replay left its recording after the key <Enter> of " + enterAt +
                        ": the recording never answered probe " +
                        quotedText(folderPath(folder) + "/C.DRW") +
                        " (give --drive-c DIR to replay on a folder)\n");
  EXPECT_EQ(
      runProgram("--headless --drive-c . --keys edited.keys --screenshot c.png", errors, folder),
      ExitStatus::scriptRanOut);
  EXPECT_EQ(errors, "");
  EXPECT_TRUE(folder.exists("c.png"));
}

}  // namespace
}  // namespace pixboard
