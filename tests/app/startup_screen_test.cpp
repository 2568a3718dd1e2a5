// Runs the real program headless with no keys and checks the screenshot of its start-up screen.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/host_options.hpp"
#include "host/common/png_writer.hpp"
#include "host/host.hpp"
#include "tests/support/png_reading.hpp"
#include "tests/support/temp_directory.hpp"

namespace pixboard {
namespace {

int runProgram(const std::string& arguments) {
  const std::string command = std::string("'") + PIXBOARD_EXE + "' " + arguments + " 2>/dev/null";
  const int result = std::system(command.c_str());
  return WIFEXITED(result) ? WEXITSTATUS(result) : -1;
}

TEST(StartupScreen, HeadlessRunWithoutKeysShowsTheEditingScreen) {
  testing::SpriteFolder directory;
  ASSERT_EQ(runProgram("--headless --screenshot s.png"), ExitStatus::scriptRanOut);

  const RgbImage image = readPng("s.png");
  ASSERT_EQ(image.width, screenWidth);
  ASSERT_EQ(image.height, screenHeight);
  for (std::uint32_t rgb : image.pixels) {
    ASSERT_NE(std::find(paletteRgb.begin(), paletteRgb.end(), rgb), paletteRgb.end()) << rgb;
  }
  struct Expected {
    int x, y, colour;
    const char* what;
  };
  const Expected pixels[] = {
      {200, 310, 10, "bottom grid line"},     {430, 150, 10, "right grid line"},
      {215, 215, 0, "a cell's interior"},     {550, 265, 1, "swatch fill"},
      {520, 265, 10, "swatch outline"},       {527, 176, 1, "preview frame, left"},
      {550, 194, 1, "preview frame, bottom"},
  };
  for (const Expected& pixel : pixels) {
    EXPECT_EQ(image.at(pixel.x, pixel.y), paletteRgb[pixel.colour]) << pixel.what;
  }
  // Nothing is drawn below the grid left of the logo: the shot is of the screen as it ended.
  for (int y = 311; y < screenHeight; ++y) {
    for (int x = 0; x < 500; ++x) {
      ASSERT_EQ(image.at(x, y), paletteRgb[0]) << x << ", " << y;
    }
  }
}

// The build folder is laid out like the install tree, so the built program finds the sprite
// files from a folder without them just as the installed one does.
TEST(StartupScreen, BuiltProgramFindsTheSpriteFilesFromAnyFolder) {
  testing::SpriteFolder beside;
  ASSERT_EQ(runProgram("--headless --screenshot s.png"), ExitStatus::scriptRanOut);
  testing::TempDirectory empty;
  ASSERT_EQ(runProgram("--headless --screenshot s.png"), ExitStatus::scriptRanOut);
  EXPECT_EQ(empty.readFile("s.png"), beside.readFile("s.png"));
  EXPECT_EQ(testing::namesIn(empty.path()), std::vector<std::string>{"s.png"});
}

// Each is refused before the run begins: none may hang, however long it asks the clock to run
// or however much it would have the host read.
TEST(StartupScreen, BadOptionsAndUnreadableScriptsExitWithTheBadOptionStatus) {
  testing::SpriteFolder directory;
  directory.writeFile("bad.txt", "<Nonsense>");
  directory.writeFile("long-wait.txt", "a<wait 9223372036854775807>b");
  directory.writeFile("long-gap.txt", "<gap 3600001>ab");
  directory.writeFile("long-at.txt", "<at 1 1> <at 9000000000000000 5>a");
  directory.writeFile("shot-below.txt", "a<shot folder/s.png>b");
  std::filesystem::create_directory(directory.path() / "folder");
  ASSERT_EQ(mkfifo((directory.path() / "fifo").c_str(), 0600), 0);
  for (const char* arguments :
       {"--frobnicate", "--headless --keys missing.txt", "--headless --keys bad.txt",
        "--headless --keys long-wait.txt", "--headless --keys long-gap.txt",
        "--headless --keys long-at.txt --wav long.wav", "--headless --keys shot-below.txt",
        "--headless --keys folder", "--headless --keys fifo", "--headless --keys /dev/zero",
        "--headless --keys - < /dev/zero", "--headless --screenshot no/such/folder/s.png",
        "--headless --wav no/such/folder/s.wav", "--headless --drive-c no/such/folder",
        "--headless --drive-c bad.txt", "--headless --record no/such/folder/s.keys",
        "--headless --timelapse no/such/folder/t.gif", "--record no/such/folder/s.keys"}) {
    EXPECT_EQ(runProgram(arguments), ExitStatus::badOption) << arguments;
  }
  EXPECT_TRUE(testing::namesIn(directory.path() / "folder").empty());
  EXPECT_FALSE(directory.exists("long.wav"));
}

// A headless run recorded, and its recording replayed: the same last screen and drawing, and
// the replay's timelapse.
TEST(StartupScreen, RecordedRunReplaysToTheSameScreenAndMakesATimelapse) {
  testing::SpriteFolder directory;
  directory.writeFile("keys.txt", "<Right> z<gap 0>zzz<gap 100><Down> p<Left>syab<Enter> ");
  ASSERT_EQ(runProgram("--headless --keys keys.txt --record r.keys --screenshot a.png"),
            ExitStatus::scriptRanOut);
  const std::string saved = directory.readFile("AB.DRW");
  std::filesystem::remove(directory.path() / "AB.DRW");
  // Onto the folder, as C: mapped there explicitly: a replay alone would save in memory only.
  ASSERT_EQ(runProgram("--headless --drive-c . --keys r.keys --screenshot b.png --timelapse t.gif "
                       "--timelapse-scale 1"),
            ExitStatus::scriptRanOut);
  EXPECT_EQ(directory.readFile("a.png"), directory.readFile("b.png"));
  EXPECT_EQ(directory.readFile("AB.DRW"), saved);
  EXPECT_TRUE(directory.readFile("t.gif").starts_with("GIF89a"));
}

// With C: mapped to a folder, the root and ".." stay inside it, and the program starts in the
// current folder when that lies inside the drive and at the drive's root otherwise.
TEST(StartupScreen, NamesStayInsideTheFolderOfDriveC) {
  testing::TempDirectory outside;
  outside.installSpriteFiles("C");
  outside.installSpriteFiles("C/SUB");
  outside.writeFile("keys.txt",
                    "sy\\root<Enter>k<wait 500>sy..\\..\\up<Enter>k<wait 500>syhere<Enter>k");
  outside.writeFile("here.txt", "syhere<Enter>k");
  ASSERT_EQ(runProgram("--headless --drive-c C --keys keys.txt"), ExitStatus::scriptRanOut);
  std::filesystem::current_path(outside.path() / "C" / "SUB");
  ASSERT_EQ(runProgram("--headless --drive-c .. --keys ../../here.txt"), ExitStatus::scriptRanOut);
  std::filesystem::current_path(outside.path());

  for (const char* name : {"C/ROOT.DRW", "C/UP.DRW", "C/HERE.DRW", "C/SUB/HERE.DRW"}) {
    EXPECT_TRUE(outside.exists(name)) << name;
  }
  EXPECT_FALSE(outside.exists("ROOT.DRW"));
  EXPECT_FALSE(outside.exists("UP.DRW"));
  EXPECT_FALSE(outside.exists("HERE.DRW"));
  EXPECT_FALSE(std::filesystem::exists("/ROOT.DRW"));
}

// Without a display the window is refused at once, before the program starts: no report of an
// error on the terminal and no wait for a key there (standard input is a terminal's stand-in).
TEST(StartupScreen, WithoutADisplayTheWindowIsABadOptionAtOnce) {
  testing::SpriteFolder directory;
  const std::string command =
      std::string("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER '") + PIXBOARD_EXE +
      "' --mute <in.txt >out.txt 2>err.txt";
  directory.writeFile("in.txt", "");
  const int result = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(result));
  EXPECT_EQ(WEXITSTATUS(result), ExitStatus::badOption);
  EXPECT_EQ(directory.readFile("out.txt"), "");
  EXPECT_EQ(directory.readFile("err.txt"),
            "pixboard: no display found; set DISPLAY or run with --headless\n");
}

// --help and --version answer on standard output and end; a bad option gets the usage on
// standard error and the bad-option status, and nothing on standard output.
TEST(StartupScreen, HelpVersionAndBadOptionsAnswerOnTheirStreams) {
  struct Case {
    const char* arguments;
    int status;
    std::string out;
    std::string err;
  };
  const Case cases[] = {
      {"--help", ExitStatus::ended, hostHelp(), ""},
      {"--version", ExitStatus::ended, "pixboard " PIXBOARD_VERSION "\n", ""},
      {"--headless --version", ExitStatus::ended, "pixboard " PIXBOARD_VERSION "\n", ""},
      {"--frobnicate", ExitStatus::badOption, "",
       "pixboard: unknown option '--frobnicate'\n" + std::string(hostUsage())},
  };
  testing::TempDirectory directory;
  for (const Case& c : cases) {
    const std::string command =
        std::string("'") + PIXBOARD_EXE + "' " + c.arguments + " >out.txt 2>err.txt";
    const int result = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(result)) << c.arguments;
    EXPECT_EQ(WEXITSTATUS(result), c.status) << c.arguments;
    EXPECT_EQ(directory.readFile("out.txt"), c.out) << c.arguments;
    EXPECT_EQ(directory.readFile("err.txt"), c.err) << c.arguments;
  }
}

}  // namespace
}  // namespace pixboard
