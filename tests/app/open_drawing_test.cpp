// `pixboard FILE.DRW`: the names the load dialog can take, the drawing opened in its folder as
// if the user had typed its Load, and every name refused before the program starts.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/drawing_argument.hpp"
#include "host/common/png_writer.hpp"
#include "host/host.hpp"
#include "tests/support/drawing_text.hpp"
#include "tests/support/png_reading.hpp"
#include "tests/support/temp_directory.hpp"

namespace pixboard {
namespace {

int runProgram(const std::string& arguments) {
  const std::string command =
      std::string("'") + PIXBOARD_EXE + "' " + arguments + " >out.txt 2>err.txt";
  const int result = std::system(command.c_str());
  return WIFEXITED(result) ? WEXITSTATUS(result) : -1;
}

TEST(OpenDrawing, TheLoadDialogsNamesAreTakenAndOthersRefusedWithTheReason) {
  struct Taken {
    const char* fileName;
    const char* baseName;
  };
  const Taken taken[] = {
      {"CAT.DRW", "CAT"}, {"cat.drw", "CAT"},       {"12345678.Drw", "12345678"},
      {"A.DRW", "A"},     {"MY CAT.DRW", "MY CAT"}, {"#1_(2)~.DRW", "#1_(2)~"},
  };
  for (const Taken& t : taken) {
    EXPECT_EQ(drawingBaseName(t.fileName), t.baseName) << t.fileName;
  }
  struct Refused {
    const char* fileName;
    const char* why;
  };
  const Refused refused[] = {
      {"cat.png", "end in .DRW"},
      {"CAT", "end in .DRW"},
      {"CAT.DR", "end in .DRW"},
      {"CAT.DRW.BAK", "end in .DRW"},
      {"A.B.DRW", "end in .DRW"},
      {".DRW", "1 to 8 characters"},
      {"123456789.DRW", "1 to 8 characters"},
      {" CAT.DRW", "space"},
      {"CAT .DRW", "space"},
      {"Q.DRW", "Q leaves"},
      {"q.drw", "Q leaves"},
      {"A+B.DRW", "+ , :"},
      {"A*.DRW", "wildcards"},
      {"A\tB.DRW", "control characters"},
      {"\xC3\xA9T\xC3\xA9.DRW", "beyond ASCII"},
  };
  for (const Refused& r : refused) {
    try {
      drawingBaseName(r.fileName);
      ADD_FAILURE() << r.fileName << " was taken";
    } catch (const std::invalid_argument& error) {
      const std::string message = error.what();
      EXPECT_NE(message.find(std::string("'") + r.fileName + "'"), std::string::npos) << message;
      EXPECT_NE(message.find(r.why), std::string::npos) << message;
    }
  }
}

// Run from above the drawing's folder: the program starts there and loads it as typed keys,
// which the recording keeps, so that replaying the recording there shows the same screen.
TEST(OpenDrawing, HeadlessRunShowsTheNamedDrawingAndRecordsItsLoad) {
  testing::TempDirectory directory;
  directory.installSpriteFiles("pics");
  // Cell (c, r) of the grid, 1 to 42 and 1 to 30, is pixel (c, r) of the drawing's block; (1, 1)
  // holds the cursor.
  const std::vector<testing::PaintedCell> cells = {{2, 1, 15}, {3, 1, 4}, {42, 30, 9}, {7, 12, 2}};
  directory.writeFile("pics/CAT.DRW", testing::drawingFileText(testing::drawingWords(cells)));

  ASSERT_EQ(runProgram("--headless --screenshot opened.png --record opened.keys pics/cat.drw"),
            ExitStatus::scriptRanOut)
      << directory.readFile("err.txt");
  const RgbImage image = readPng("opened.png");
  ASSERT_EQ(image.width, screenWidth);
  for (const testing::PaintedCell& cell : cells) {
    EXPECT_EQ(image.at(530 + cell.column, 160 + cell.row), paletteRgb[cell.colour]) << cell.column;
    EXPECT_EQ(image.at(10 * cell.column + 5, 10 * cell.row + 5), paletteRgb[cell.colour])
        << cell.column;
  }
  EXPECT_EQ(image.at(530 + 20, 160 + 20), paletteRgb[0]);
  EXPECT_NE(directory.readFile("opened.keys").find("ly"), std::string::npos);
  EXPECT_NE(directory.readFile("opened.keys").find("CAT<Enter>"), std::string::npos);
  EXPECT_FALSE(directory.exists("pics/opened.png"));

  std::filesystem::current_path("pics");
  EXPECT_EQ(runProgram("--headless --keys ../opened.keys --screenshot ../replayed.png"),
            ExitStatus::scriptRanOut);
  EXPECT_EQ(directory.readFile("replayed.png"), directory.readFile("opened.png"));
}

// Each is refused before the program starts, with a message on standard error saying why.
TEST(OpenDrawing, NamesTheEditorCannotLoadAreBadOptions) {
  testing::TempDirectory directory;
  directory.installSpriteFiles();
  directory.writeFile("lower.drw", testing::drawingFileText(testing::blankDrawingWords()));
  directory.writeFile("EMPTY.DRW", "");
  std::filesystem::create_directory("FOLDER.DRW");
  std::filesystem::create_directory("inside");
  directory.writeFile("CAT.DRW", testing::drawingFileText(testing::blankDrawingWords()));
  struct Case {
    const char* arguments;
    const char* why;
  };
  const Case cases[] = {
      {"NONE.DRW", "no such file"},
      {"gone/CAT.DRW", "folder cannot be found"},
      {"lower.drw", "rename it LOWER.DRW"},
      {"EMPTY.DRW", "empty"},
      {"FOLDER.DRW", "not a file"},
      {"inside/", "names a folder"},
      {"cat.png", "end in .DRW"},
      {"LONGER_NAME.DRW", "1 to 8 characters"},
      {"--drive-c inside CAT.DRW", "outside the C: drive's folder"},
      {"CAT.DRW CAT.DRW", "one drawing at a time"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(runProgram(std::string(c.arguments) + " --headless --screenshot s.png"),
              ExitStatus::badOption)
        << c.arguments;
    const std::string error = directory.readFile("err.txt");
    EXPECT_NE(error.find(c.why), std::string::npos) << c.arguments << ": " << error;
    EXPECT_FALSE(directory.exists("s.png")) << c.arguments;
  }
}

}  // namespace
}  // namespace pixboard
