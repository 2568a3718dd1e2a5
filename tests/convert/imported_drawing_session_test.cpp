// A PNG imported by the converter is a drawing like any other: the editor loads and shows it,
// and saving it again writes the same bytes.
#include <gtest/gtest.h>

#include "convert/conversion.hpp"
#include "tests/convert/png_fixtures.hpp"
#include "tests/support/drawing_file_scenarios.hpp"

namespace pixboard::testing {
namespace {

using ImportedDrawingSession = DrawingOnAFolderTest;

TEST_F(ImportedDrawingSession, TheEditorLoadsTheImportAndSavesItByteForByte) {
  const PngFixture png = pngFixture(
      42, 30, PngColour::rgb, 8, [](int x, int y) { return paletteSamples(stripeColour(x, y)); });
  folder.writeFile("cat.png", pngBytes(png));
  ASSERT_EQ(convertFile("cat.png", "CAT.DRW", {}), std::vector<std::string>{});

  Session session("lycat<Enter><Esc>sydog<Enter><Esc><Right>");
  EXPECT_EQ(session.run(), ExitStatus::scriptRanOut);
  expectPicture(session, stripeCells(42, 30));
  EXPECT_EQ(session.textAt(3, 65, 9), "FILE: cat");
  EXPECT_EQ(folder.readFile("DOG.DRW"), folder.readFile("CAT.DRW"));
}

}  // namespace
}  // namespace pixboard::testing
