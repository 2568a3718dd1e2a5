// Drawings out to PNG and back in: the whole block byte for byte, a scaled export, and the
// drawing files the editor would refuse.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "convert/conversion.hpp"
#include "convert/conversion_error.hpp"
#include "tests/convert/png_fixtures.hpp"
#include "tests/support/drawing_file_scenarios.hpp"

namespace pixboard::testing {
namespace {

// A drawing as the editor saves it with colours in the margin and words near both ends of the
// range: every word of a plane-row but its last is free; the last keeps its unused bits clear.
std::vector<int> marginAndExtremesWords() {
  std::vector<int> words = drawingWords(stripeCells(43, 31));
  const int extremes[] = {-32768, 32767, -32767, 32766, -1, 0};
  for (int i = 2; i < 374; i += 3) {
    words[i] = extremes[(i / 3) % 6];
  }
  return words;
}

std::string convertedOrRefusal(const std::string& in, const std::string& out,
                               ConversionOptions options = {}) {
  try {
    convertFile(in, out, options);
    return "";
  } catch (const ConversionError& error) {
    return error.what();
  }
}

TEST(RoundTrip, TheWholeBlockComesBackByteForByte) {
  TempDirectory folder;
  const std::string drawing = drawingFileText(marginAndExtremesWords());
  folder.writeFile("A.DRW", drawing);
  for (const int scale : {1, 3}) {
    SCOPED_TRACE(scale);
    ConversionOptions options{scale, true};
    ASSERT_EQ(convertFile("A.DRW", "a.png", options), std::vector<std::string>{});
    ASSERT_EQ(convertFile("a.png", "B.DRW", options), std::vector<std::string>{});
    EXPECT_EQ(folder.readFile("B.DRW"), drawing);
  }
}

TEST(RoundTrip, AScaledExportImportedAtItsScaleGivesThePictureBack) {
  TempDirectory folder;
  folder.writeFile("A.DRW", drawingFileText(drawingWords(stripeCells(43, 31))));
  convertFile("A.DRW", "big.PNG", {8, false});
  // The picture without its margin: what the editor saves after drawing it.
  convertFile("big.PNG", "B.drw", {8, false});
  const auto pictureColour = [](int x, int y) { return stripeColour(x + 1, y + 1); };
  EXPECT_EQ(folder.readFile("B.drw"),
            drawingFileText(drawingWords(stripeCells(42, 30, pictureColour))));
  EXPECT_EQ(convertedOrRefusal("big.PNG", "C.DRW", {4, false}),
            "big.PNG: the picture is 336 x 240 pixels; accepted at --scale 4: 168 x 120 (the "
            "picture) or 172 x 124 (the whole block); the nearest whole multiple is 336 x 240 (the "
            "picture at scale 8)");
}

TEST(RoundTrip, TheExportIsAnIndexedPngOfTheSixteenColours) {
  TempDirectory folder;
  folder.writeFile("A.DRW", drawingFileText(marginAndExtremesWords()));
  convertFile("A.DRW", "a.png", {2, false});
  const std::string png = folder.readFile("a.png");
  // IHDR: width 84, height 60, 4 bits, colour type 3 (palette); then a PLTE of 16 entries.
  EXPECT_EQ(png.substr(12, 17), std::string("IHDR\0\0\0\x54\0\0\0\x3c\x04\x03\0\0\0", 17));
  EXPECT_EQ(png.substr(33, 8), std::string("\0\0\0\x30PLTE", 8));
  EXPECT_EQ(png.substr(41, 6), std::string("\0\0\0\0\0\xaa", 6));
}

// The smaller file is the point: the palette holds only the colours used, in the order of their
// numbers, at the fewest bits a pixel, and the import still gives each pixel its colour back.
TEST(RoundTrip, TheExportsPaletteHoldsOnlyTheColoursUsed) {
  const struct {
    std::vector<int> colours;  // the picture's stripes, top to bottom
    char bitDepth;
    std::string palette;
  } cases[] = {
      {{0}, 1, std::string("\0\0\0", 3)},
      {{12, 0}, 1, std::string("\0\0\0\xff\x55\x55", 6)},
      {{9, 3, 5}, 2, std::string("\0\xaa\xaa\xaa\0\xaa\x55\x55\xff", 9)},
      {{1, 2, 3, 4, 5}, 4, std::string("\0\0\xaa\0\xaa\0\0\xaa\xaa\xaa\0\0\xaa\0\xaa", 15)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.palette.size() / 3);
    TempDirectory folder;
    const auto colour = [&c](int, int y) { return c.colours[y % c.colours.size()]; };
    const std::string drawing = drawingFileText(drawingWords(stripeCells(42, 30, colour)));
    folder.writeFile("A.DRW", drawing);
    convertFile("A.DRW", "a.png", {});
    const std::string png = folder.readFile("a.png");
    EXPECT_EQ(png.substr(24, 2), std::string{c.bitDepth} + '\x03');
    const auto length = static_cast<char>(c.palette.size());
    EXPECT_EQ(png.substr(33, 8 + c.palette.size()),
              std::string("\0\0\0", 3) + length + "PLTE" + c.palette);
    convertFile("a.png", "B.DRW", {});
    EXPECT_EQ(folder.readFile("B.DRW"), drawing);
  }
}

TEST(RoundTrip, DataNoPixelShowsIsToldAndSmallBlocksAreExportedAsShown) {
  TempDirectory folder;
  std::vector<int> words = marginAndExtremesWords();
  words[400] = 7;
  folder.writeFile("A.DRW", drawingFileText(words));
  EXPECT_EQ(convertFile("A.DRW", "a.png", {1, true}),
            std::vector<std::string>{"A.DRW: holds data no pixel shows (words after the block or "
                                     "unused bits); the PNG does not keep it"});
  folder.writeFile("S.DRW",
                   drawingFileText({8, 1, 0x00FF, 0}) + drawingFileText(std::vector<int>(397, 0)));
  EXPECT_EQ(convertFile("S.DRW", "s.png", {1, true}),
            std::vector<std::string>{
                "S.DRW: holds a block of 8 x 1 pixels; written as the editor shows it"});
  convertFile("s.png", "T.DRW", {1, true});
  EXPECT_EQ(folder.readFile("T.DRW"), drawingFileText(drawingWords({{0, 0, 1},
                                                                    {1, 0, 1},
                                                                    {2, 0, 1},
                                                                    {3, 0, 1},
                                                                    {4, 0, 1},
                                                                    {5, 0, 1},
                                                                    {6, 0, 1},
                                                                    {7, 0, 1}})));
}

TEST(DrawingRefusal, FilesTheEditorWouldRefuseAreRefusedWithItsReason) {
  TempDirectory folder;
  std::vector<int> wide = blankDrawingWords();
  wide[0] = 111;
  wide[1] = 1;
  struct Case {
    std::string text;
    std::string refusal;
  };
  const Case cases[] = {
      {drawingFileText(std::vector<int>(400, 0)),
       "Input past end of file (error 62): it holds fewer than 401 integers"},
      {" 43  31  40000 " + drawingFileText(std::vector<int>(398, 0)),
       "Overflow (error 6): it holds an integer outside -32768 to 32767"},
      {drawingFileText(wide),
       "Illegal function call (error 5): its block of 111 x 1 pixels cannot be shown at (530, "
       "160)"},
      {drawingFileText(std::vector<int>(401, 0)),
       "Illegal function call (error 5): its block of 0 x 0 pixels cannot be shown at (530, 160)"},
  };
  for (const Case& c : cases) {
    folder.writeFile("BAD.DRW", c.text);
    EXPECT_EQ(convertedOrRefusal("BAD.DRW", "bad.png"), "BAD.DRW: " + c.refusal);
    EXPECT_FALSE(folder.exists("bad.png"));
  }
  EXPECT_EQ(convertedOrRefusal("NONE.DRW", "none.png"), "NONE.DRW: File not found (error 53)");
  EXPECT_EQ(convertedOrRefusal("no/such/A.DRW", "none.png"),
            "no/such/A.DRW: Path not found (error 76)");
}

}  // namespace
}  // namespace pixboard::testing
