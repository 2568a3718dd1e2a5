// Colour 0 both ways: exported fully transparent when asked, and a fully transparent pixel
// imported as colour 0, counted.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "convert/conversion.hpp"
#include "convert/drawing_file.hpp"
#include "tests/convert/picture_checks.hpp"
#include "tests/convert/png_fixtures.hpp"
#include "tests/support/temp_directory.hpp"

namespace pixboard::testing {
namespace {

// The data of the PNG's tRNS chunk, or nothing when it has none.
std::optional<std::string> transparencyChunk(const std::string& png) {
  const std::size_t type = png.find("tRNS");
  if (type == std::string::npos || type < 4) {
    return std::nullopt;
  }
  const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(png[at]); };
  const std::size_t length =
      byte(type - 4) << 24 | byte(type - 3) << 16 | byte(type - 2) << 8 | byte(type - 1);
  return png.substr(type + 4, length);
}

TEST(Transparency, ColourZeroGoesOutTransparentAndComesBackAsColourZeroCounted) {
  TempDirectory folder;
  folder.writeFile("A.DRW", stripeDrawing());
  const Picture picture = stripePicture();
  const long long zeros = std::count(picture.colours.begin(), picture.colours.end(), 0);
  const struct {
    int scale;
    bool transparent;
  } cases[] = {{1, false}, {1, true}, {3, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "scale " << c.scale << ", transparent " << c.transparent);
    ConversionOptions options;
    options.scale = c.scale;
    options.transparent = c.transparent;
    convertFile("A.DRW", "a.png", options);
    // An indexed PNG still: the tRNS chunk gives colour 0, the first entry, alpha 0.
    EXPECT_EQ(transparencyChunk(folder.readFile("a.png")),
              c.transparent ? std::optional<std::string>(std::string(1, '\0')) : std::nullopt);
    EXPECT_TRUE(showsPicture(readRgbaPng("a.png"), 0, 0, picture, c.scale, c.transparent));

    options.transparent = false;  // an import takes transparent pixels as colour 0 either way
    const std::vector<std::string> notes = convertFile("a.png", "B.DRW", options);
    EXPECT_EQ(pictureOfDrawing(readDrawingFile("B.DRW"), Extent::picture), picture);
    const long long transparentPixels = c.transparent ? zeros * c.scale * c.scale : 0;
    EXPECT_EQ(notes, c.transparent
                         ? std::vector<std::string>{"a.png: " + std::to_string(transparentPixels) +
                                                    " pixels fully transparent became "
                                                    "colour 0"}
                         : std::vector<std::string>{});
  }
}

}  // namespace
}  // namespace pixboard::testing
