// PNGs of every kind turned into drawing files: each case gives its file and either the picture
// it becomes with the notes told, or the reason it is refused.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "convert/conversion.hpp"
#include "convert/conversion_error.hpp"
#include "host/host.hpp"
#include "tests/convert/png_fixtures.hpp"
#include "tests/support/temp_directory.hpp"

namespace pixboard::testing {
namespace {

using Samples = std::vector<std::uint16_t>;
using Damage = std::function<std::string(std::string)>;

// The four greys of the palette, black, dark grey, light grey and white, in a stripe.
constexpr int greyColours[] = {0, 8, 7, 15};
// The stripes run diagonally and repeat after four pixels: (2, 1) gives 3 % 4 = 3, colour 15. The
// 2-bit grey case uses the same (x + y) % 4 as its raw level, so the order of greyColours must
// stay from dark to light.
int greyStripe(int x, int y) {
  return greyColours[(x + y) % 4];
}
// A grey has equal red, green and blue, so the low byte alone is its level. This holds just for
// the colours in greyColours.
std::uint16_t greyLevel(int x, int y) {
  return static_cast<std::uint16_t>(paletteRgb[greyStripe(x, y)] & 0xFF);
}

// The index equals the colour number because paletteFixture copies paletteRgb in its own order.
Samples stripeIndex(int x, int y) {
  return {static_cast<std::uint16_t>(stripeColour(x, y))};
}
Samples stripeRgb(int x, int y) {
  return paletteSamples(stripeColour(x, y));
}

// One row of the table. An empty refusal means the file has to be accepted, and then colour and
// notes are compared; otherwise the refusal text is. An empty damage leaves the PNG as libpng
// wrote it.
struct ImportCase {
  std::string name;
  PngFixture png;
  std::optional<int> scale;  // none: worked out from the size
  // Either the picture's colours (of the drawing's width and height) and the notes told ...
  std::function<int(int x, int y)> colour;
  // Compared as a whole list, so the order of the notes counts as well as their wording.
  std::vector<std::string> notes;
  // ... or the refusal.
  std::string refusal;
  Damage damage;
};

// Leaves refusal empty, which is how the test knows the case must succeed. Without a scale the
// converter has to find it from the picture's size.
ImportCase accepted(std::string name, PngFixture png, std::function<int(int, int)> colour,
                    std::vector<std::string> notes = {}, std::optional<int> scale = std::nullopt) {
  return {std::move(name), std::move(png), scale, std::move(colour), std::move(notes), {}, {}};
}

// Leaves colour empty, so it must not be called: the test reaches it only after a conversion that
// succeeded, and there the nonempty refusal has already failed the case.
ImportCase refused(std::string name, PngFixture png, std::string refusal, Damage damage = {},
                   std::optional<int> scale = std::nullopt) {
  return {std::move(name), std::move(png), scale, {}, {}, std::move(refusal), std::move(damage)};
}

// stripeIndex yields indices up to 15, so the bit depth must be at least 4. Entry i of alpha
// belongs to palette index i, and an empty alpha writes no tRNS chunk.
PngFixture paletteFixture(int bitDepth, std::vector<std::uint8_t> alpha = {}) {
  PngFixture fixture = pngFixture(42, 30, PngColour::palette, bitDepth, stripeIndex);
  fixture.palette.assign(paletteRgb.begin(), paletteRgb.end());
  fixture.paletteAlpha = std::move(alpha);
  return fixture;
}

std::vector<ImportCase> importCases() {
  // Index 3 of the palette fully transparent, index 5 half.
  std::vector<std::uint8_t> alpha(16, 255);
  // Each of the two indices covers 78 of the 1260 pixels, the count in both notes. A row of 42
  // holds two full runs of 16, giving 2 * 30 = 60 hits, and in 18 of the 30 rows the remaining 10
  // pixels contain the index once more. Index 3 is expected as colour 0, while the half
  // transparent index 5 is expected to stay colour 5.
  alpha[3] = 0;
  alpha[5] = 128;
  // Shared by the plain 8-bit case and several refusals. As it is accepted undamaged and without a
  // scale, those refusals come from the damage or the scale alone.
  const PngFixture rgb = pngFixture(42, 30, PngColour::rgb, 8, stripeRgb);
  return {
      accepted("palette, 8 bits", paletteFixture(8), stripeColour),
      accepted("palette, 4 bits, with transparency", paletteFixture(4, alpha),
               [](int x, int y) { return stripeColour(x, y) == 3 ? 0 : stripeColour(x, y); },
               {"IN.png: 78 pixels of no palette colour took the nearest of the 16 colours",
                "IN.png: 78 pixels fully transparent became colour 0"}),
      accepted("grey, 8 bits",
               pngFixture(42, 30, PngColour::grey, 8,
                          [](int x, int y) { return Samples{greyLevel(x, y)}; }),
               greyStripe),
      // Levels 0 to 3 stand for 0, 85, 170, 255: the four greys exactly.
      accepted("grey, 2 bits",
               pngFixture(42, 30, PngColour::grey, 2,
                          [](int x, int y) { return Samples{std::uint16_t((x + y) % 4)}; }),
               greyStripe),
      accepted("grey and alpha, 16 bits",
               pngFixture(42, 30, PngColour::greyAlpha, 16,
                          [](int x, int y) {
                            // Scales the level to 16 bits, 85 becoming 21845, and 65535 is full
                            // opacity, so no note about transparency is expected.
                            return Samples{std::uint16_t(greyLevel(x, y) * 257), 65535};
                          }),
               greyStripe),
      accepted("RGB, 8 bits", rgb, stripeColour),
      accepted("RGB, 16 bits",
               pngFixture(42, 30, PngColour::rgb, 16,
                          [](int x, int y) { return paletteSamples(stripeColour(x, y), 16); }),
               stripeColour),
      accepted("RGBA with transparent pixels of any RGB",
               pngFixture(42, 30, PngColour::rgba, 8,
                          [](int x, int y) {
                            Samples samples = stripeRgb(x, y);
                            // Only the first column is transparent, one pixel in each of the 30
                            // rows, which gives the 30 in the note.
                            samples.push_back(x == 0 ? 0 : 255);
                            if (x == 0) {
                              // Gives the transparent pixels reds from 0 to 232, many of them in
                              // no palette colour. The expected notes lack a line about nearest
                              // colours, so the RGB under full transparency must be ignored.
                              samples[0] = std::uint16_t(y * 8);
                            }
                            return samples;
                          }),
               [](int x, int y) { return x == 0 ? 0 : stripeColour(x, y); },
               {"IN.png: 30 pixels fully transparent became colour 0"}),
      accepted("near colours",
               pngFixture(42, 30, PngColour::rgb, 8,
                          [](int x, int y) {
                            Samples samples = stripeRgb(x, y);
                            for (auto& sample : samples) {
                              // Moves each sample 20 towards the middle, so nothing leaves the
                              // range 0 to 255: 0 becomes 20, 170 becomes 150, 255 becomes 235.
                              // Every pixel is then off the palette, hence 42 * 30 = 1260 in the
                              // note, yet near enough to go back to its own colour.
                              sample = std::uint16_t(sample < 128 ? sample + 20 : sample - 20);
                            }
                            return samples;
                          }),
               stripeColour,
               {"IN.png: 1260 pixels of no palette colour took the nearest of the 16 colours"}),
      accepted("the whole block", pngFixture(43, 31, PngColour::rgb, 8, stripeRgb), stripeColour),
      accepted("squares of one colour",
               pngFixture(84, 60, PngColour::rgb, 8,
                          [](int x, int y) { return stripeRgb(x / 2, y / 2); }),
               stripeColour, {}, 2),
      accepted("squares of one colour, the scale worked out",
               pngFixture(129, 93, PngColour::rgb, 8,
                          [](int x, int y) { return stripeRgb(x / 3, y / 3); }),
               stripeColour),
      refused("a square of two colours",
              pngFixture(84, 60, PngColour::rgb, 8,
                         [](int x, int y) {
                           // Pixel (41, 20) is in the square for drawing pixel (20, 10), whose
                           // colour is 30 % 16 = 14, but it gets colour 0. The refusal names the
                           // square's top left corner, (40, 20), and not the odd pixel.
                           return x == 41 && y == 20 ? stripeRgb(0, 0) : stripeRgb(x / 2, y / 2);
                         }),
              "IN.png: the 2 x 2 square at (40, 20) is not one colour", {}, 2),
      refused(
          "another size", pngFixture(64, 64, PngColour::rgb, 8, stripeRgb),
          "IN.png: the picture is 64 x 64 pixels; accepted: a whole multiple, 1 to 64 times, of "
          "42 x 30 (the picture) or 43 x 31 (the whole block); the nearest whole multiple is 84 "
          "x 60 (the picture at scale 2)"),
      refused("the size of another scale", rgb,
              "IN.png: the picture is 42 x 30 pixels; accepted at --scale 4: 168 x 120 (the "
              "picture) or 172 x 124 (the whole block); the nearest whole multiple is 42 x 30 (the "
              "picture at scale 1)",
              {}, 4),
      refused("truncated", rgb, "IN.png: is not a readable PNG: ends too early (truncated)",
              [](std::string png) { return png.substr(0, png.size() - 20); }),
      refused("cut short in its header", rgb,
              "IN.png: is not a readable PNG: ends too early (truncated)",
              [](std::string png) { return png.substr(0, 20); }),
      refused("a bad checksum", rgb, "IN.png: is not a readable PNG: IDAT: CRC error",
              withBadDataChecksum),
      // Extra data after the rows is never inflated: a file far larger than its rows is refused.
      refused("much more than its pixels", rgb,
              "IN.png: is larger than its pixels explain: 1114270 bytes, at most 1052386 for "
              "42 x 30 pixels",
              [](std::string png) { return png + std::string((1 << 20) + 65536, '\0'); }),
      refused("a drawing file named .png", rgb, "IN.png: is not a readable PNG: Not a PNG file",
              [](std::string) { return std::string(" 43  31  0 "); }),
  };
}

// Each case gets a fresh folder, so an OUT.DRW found there comes from that case alone. convertFile
// either returns its notes or throws a ConversionError, and each way out checks the refusal, so a
// case that goes the wrong way fails in both directions.
TEST(PngImport, EachKindOfPngBecomesItsPictureOrIsRefused) {
  for (const ImportCase& c : importCases()) {
    SCOPED_TRACE(c.name);
    TempDirectory folder;
    const std::string png = pngBytes(c.png);
    folder.writeFile("IN.png", c.damage ? c.damage(png) : png);
    ConversionOptions options;
    options.scale = c.scale;
    try {
      const std::vector<std::string> notes = convertFile("IN.png", "OUT.DRW", options);
      // Fails when a file meant to be refused was converted; the empty string is what accepted
      // cases carry.
      EXPECT_EQ(c.refusal, "") << "accepted";
      EXPECT_EQ(notes, c.notes);
      // The fixtures' sizes are whole multiples of one extent only.
      const int width = c.png.width % 42 == 0 ? 42 : 43;
      // The expected drawing has the unscaled size: 84 % 42 = 0 gives 42 x 30, while 129 % 42 = 3
      // gives the whole block of 43 x 31. The colour function is therefore called with drawing
      // coordinates, whereas the fixture's samples take image coordinates.
      const int height = width == 42 ? 30 : 31;
      EXPECT_EQ(folder.readFile("OUT.DRW"),
                drawingFileText(drawingWords(stripeCells(width, height, c.colour))));
    } catch (const ConversionError& error) {
      // For a case meant to be accepted the refusal is empty, so the unexpected error text shows
      // up in the failure message.
      EXPECT_EQ(error.what(), c.refusal);
      // A refusal must come without leaving an output file behind.
      EXPECT_FALSE(folder.exists("OUT.DRW"));
    }
  }
}

}  // namespace
}  // namespace pixboard::testing
