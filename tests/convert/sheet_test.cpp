// Sprite sheets: every drawing in its cell, pixel by pixel, for several counts and widths; the
// frame list's text; and nothing written when a drawing cannot be read.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "convert/command_line.hpp"
#include "convert/sprite_sheet.hpp"
#include "tests/convert/convert_process.hpp"
#include "tests/convert/picture_checks.hpp"

namespace pixboard::testing {
namespace {

// Runs the converter's sheet command on small drawings and checks what it leaves in the folder.
// One test works out the grid on its own for a table of counts, columns and scales, then compares
// the sheet's pixels and the frame list's entries with it. Another compares a complete frame list,
// and the last checks that a failed or misused run changes no file. The quoting of names is tested
// directly on jsonString.
std::string drawingName(int number) {
  return "D" + std::to_string(number) + ".DRW";
}

// The drawings are written once, and a case uses the first few of them. The same number picks a
// file, its expected picture and its cell, so cells must be filled in the order of the arguments.
TEST_F(ConvertCommandTest, ASheetHoldsEachDrawingInItsCellAndTheFrameListSaysWhere) {
  for (int number = 0; number < 17; ++number) {
    folder.writeFile(drawingName(number), stripeDrawing(number));
  }
  const struct {
    int drawings, columns, scale;
    bool transparent;
  } cases[] = {{1, 1, 1, false},  {1, 8, 2, true},  {5, 1, 1, false},
               {5, 4, 1, true},   {5, 8, 3, false}, {17, 1, 1, false},
               {17, 4, 2, false}, {17, 8, 1, true}, {17, 0, 1, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.drawings << " drawings, " << c.columns << " columns");
    std::string arguments = "--sheet sheet.png --data sheet.json --scale " +
                            std::to_string(c.scale) + (c.transparent ? " --transparent" : "");
    // A 0 in the table means that the option is left out, not that zero columns are asked for,
    // which is a usage error.
    if (c.columns != 0) {
      arguments += " --columns " + std::to_string(c.columns);
    }
    for (int number = 0; number < c.drawings; ++number) {
      arguments += " " + drawingName(number);
    }
    const ConvertRun run = convert(arguments);
    // Stops the test here, since the checks below read files that a failed run may not have
    // written.
    ASSERT_EQ(run.status, ConvertStatus::done) << run.err;

    // Columns: as asked, never more than the drawings; all in one row when not asked.
    const int columns = c.columns == 0 ? c.drawings : std::min(c.columns, c.drawings);
    // Rounds up, so a partly filled last row counts: 17 drawings in 4 columns need (17 + 3) / 4 =
    // 5 rows. With 5 drawings and 8 columns asked, columns is 5 and one row is enough.
    const int rows = (c.drawings + columns - 1) / columns;
    const int width = 42 * c.scale, height = 30 * c.scale;
    const RgbaImage sheet = readRgbaPng("sheet.png");
    ASSERT_EQ(sheet.width, columns * width);
    ASSERT_EQ(sheet.height, rows * height);
    const std::string data = folder.readFile("sheet.json");
    for (int number = 0; number < columns * rows; ++number) {
      // The operators work from left to right, giving the column or row first and then its pixels.
      // With 4 columns at scale 1, drawing 5 is in column 1 of row 1, at (42, 30).
      const int x = number % columns * width, y = number / columns * height;
      // The loop runs over the whole grid, so the unused end of the last row is checked too: 5
      // drawings in 4 columns leave cells 5, 6 and 7.
      if (number >= c.drawings) {  // an empty cell: colour 0
        EXPECT_TRUE(showsPicture(sheet, x, y, Picture{42, 30, std::vector<std::uint8_t>(42 * 30)},
                                 c.scale, c.transparent));
        continue;
      }
      EXPECT_TRUE(showsPicture(sheet, x, y, stripePicture(number), c.scale, c.transparent))
          << "drawing " << number;
      // Holds the exact spacing and line break of the list, so a change of layout fails here too.
      // The name and the position are searched for as one piece, which ties each drawing to its
      // own cell.
      const std::string frame =
          "\"filename\": \"" + drawingName(number) +
          "\",\n      \"frame\": { \"x\": " + std::to_string(x) + ", \"y\": " + std::to_string(y) +
          ", \"w\": " + std::to_string(width) + ", \"h\": " + std::to_string(height) + " }";
      EXPECT_NE(data.find(frame), std::string::npos) << frame;
    }
    // Takes the size from the PNG that was read, so the list has to agree with the sheet actually
    // written.
    EXPECT_NE(data.find("\"size\": { \"w\": " + std::to_string(sheet.width) +
                        ", \"h\": " + std::to_string(sheet.height) + " },\n    \"scale\": \"" +
                        std::to_string(c.scale) + "\""),
              std::string::npos)
        << data;
  }
}

// The three arguments share the file name A.DRW, two of them even the path. Later frames get a
// number in the order given, so that each name in the list is unique.
TEST_F(ConvertCommandTest, TheFrameListNamesEachFrameOnceAndTheSheetFromItsOwnFolder) {
  std::filesystem::create_directories("art/old");
  folder.writeFile("art/A.DRW", stripeDrawing(1));
  folder.writeFile("art/old/A.DRW", stripeDrawing(2));
  std::filesystem::create_directory("out");
  const ConvertRun run = convert(
      "--sheet out/sheet.png --data frames.json --delay 250 art/A.DRW art/old/A.DRW "
      "art/A.DRW");
  ASSERT_EQ(run.status, ConvertStatus::done) << run.err;
  std::string expected = "{\n  \"frames\": [";
  const char* names[] = {"A.DRW", "A.DRW (2)", "A.DRW (3)"};
  for (int i = 0; i < 3; ++i) {
    // Without --columns the three frames stand in one row, at x 0, 42 and 84, which makes the
    // sheet 126 pixels wide.
    const std::string x = std::to_string(42 * i);
    expected += std::string(i == 0 ? "\n" : ",\n") + "    {\n      \"filename\": \"" + names[i] +
                "\",\n      \"frame\": { \"x\": " + x +
                ", \"y\": 0, \"w\": 42, \"h\": 30 },\n"
                "      \"rotated\": false,\n      \"trimmed\": false,\n"
                "      \"spriteSourceSize\": { \"x\": 0, \"y\": 0, \"w\": 42, \"h\": 30 },\n"
                "      \"sourceSize\": { \"w\": 42, \"h\": 30 },\n      \"duration\": 250\n    }";
  }
  // The image is named by its path from the folder of frames.json, so out/ stays in it. The
  // version comes from the build's macro, so a new version needs no change here.
  expected += std::string("\n  ],\n  \"meta\": {\n    \"app\": \"pixboard-convert\",\n") +
              "    \"version\": \"" + PIXBOARD_VERSION +
              "\",\n    \"image\": \"out/sheet.png\",\n    \"format\": \"I8\",\n"
              "    \"size\": { \"w\": 126, \"h\": 30 },\n    \"scale\": \"1\"\n  }\n}\n";
  EXPECT_EQ(folder.readFile("frames.json"), expected);
}

TEST(SheetData, NamesAreJsonStringsWhateverTheirBytes) {
  EXPECT_EQ(jsonString("CAT.DRW"), "\"CAT.DRW\"");
  EXPECT_EQ(jsonString("a \"b\" \\ c\n\x01"), "\"a \\\"b\\\" \\\\ c\\u000a\\u0001\"");
  EXPECT_EQ(jsonString("k\xc3\xa4tzchen \xe2\x82\xac \xf0\x9f\x90\x88"),
            "\"k\xc3\xa4tzchen \xe2\x82\xac \xf0\x9f\x90\x88\"");
  // A lone continuation byte, a cut sequence, an overlong form, a surrogate.
  EXPECT_EQ(jsonString("\x80|\xc3|\xc0\xaf|\xed\xa0\x80"),
            "\"\\ufffd|\\ufffd|\\ufffd\\ufffd|\\ufffd\\ufffd\\ufffd\"");
}

// The unreadable drawing stands between two good ones, so the failure comes after a drawing that
// can be read. The old sheet must keep its content, which rules out opening the output before all
// drawings are read.
TEST_F(ConvertCommandTest, ASheetWithADrawingThatCannotBeReadIsNotWritten) {
  folder.writeFile("A.DRW", stripeDrawing());
  folder.writeFile("SHORT.DRW", " 43  31 ");
  folder.writeFile("old.png", "the old sheet");
  const ConvertRun run = convert("--sheet old.png --data new.json A.DRW SHORT.DRW A.DRW");
  EXPECT_EQ(run.status, ConvertStatus::fileFailed);
  EXPECT_EQ(run.err,
            "pixboard-convert: SHORT.DRW: Input past end of file (error 62): it holds fewer than "
            "401 integers\n");
  EXPECT_EQ(folder.readFile("old.png"), "the old sheet");
  // Shows that new.json was not created, and that no other file was left behind.
  EXPECT_EQ(names(), (std::vector<std::string>{"A.DRW", "SHORT.DRW", "old.png"}));

  // Among these are a sheet without drawings, a sheet that would overwrite its own input, a sheet
  // and a frame list under one name, and sheet options used without --sheet. Each has to end as a
  // usage error, apart from the fileFailed status above.
  for (const char* usage :
       {"--sheet s.png", "--sheet A.DRW A.DRW", "--sheet s.png --data s.png A.DRW",
        "--sheet s.png --columns 0 A.DRW", "--data s.json A.DRW a.png", "--columns 2 A.DRW a.png",
        "--sheet s.png --to png A.DRW", "--sheet s.png --thumbnail 128 A.DRW",
        "--sheet s.png --delay 15 A.DRW"}) {
    SCOPED_TRACE(usage);
    EXPECT_EQ(convert(usage).status, ConvertStatus::usageError);
  }
  // Checked once after the whole loop: none of the refused command lines may have written a file.
  EXPECT_EQ(names(), (std::vector<std::string>{"A.DRW", "SHORT.DRW", "old.png"}));
}

}  // namespace
}  // namespace pixboard::testing
