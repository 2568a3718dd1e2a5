// The glyph set and the shipped sprites: distinct glyphs, and sprites that match their art, fit on
// the screen where the editor puts them and show on any colour.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <map>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "assets/builtin_sprites.hpp"
#include "assets/glyphs.hpp"
#include "host/headless/headless_host.hpp"
#include "services/image_block.hpp"
#include "services/screen.hpp"
#include "tests/support/block_pixels.hpp"
#include "tests/support/drawing_text.hpp"
#include "tests/support/temp_directory.hpp"

namespace pixboard {
namespace {

using Glyph = std::array<std::uint8_t, 14>;

TEST(GlyphsTest, EveryPrintableCharacterHasItsOwnGlyph) {
  std::map<Glyph, char> owners;
  for (int code = 33; code <= 126; ++code) {
    const char character = static_cast<char>(code);
    const Glyph& glyph = glyphFor(character);
    EXPECT_NE(glyph, Glyph{}) << "no ink in '" << character << "'";
    const auto [owner, added] = owners.emplace(glyph, character);
    EXPECT_TRUE(added) << "'" << character << "' looks like '" << owner->second << "'";
  }
}

TEST(GlyphsTest, SpaceAndCharactersOutsideThePrintableRangeAreBlank) {
  for (int code : {32, 0, 9, 31, 127, 128, 255}) {
    EXPECT_EQ(glyphFor(static_cast<char>(code)), Glyph{}) << "code " << code;
  }
}

TEST(GlyphsTest, NeighbouringCellsNeverTouch) {
  // The rightmost column and the top and bottom rows stay blank in every glyph.
  for (int code = 32; code <= 126; ++code) {
    const Glyph& glyph = glyphFor(static_cast<char>(code));
    EXPECT_EQ(glyph.front(), 0) << "code " << code;
    EXPECT_EQ(glyph.back(), 0) << "code " << code;
    for (std::uint8_t row : glyph) {
      EXPECT_EQ(row & 1, 0) << "code " << code;
    }
  }
}

TEST(GlyphsTest, RowsPackLeftmostPixelInBitSeven) {
  // 'T' is a full bar over a stem in the fourth column.
  const Glyph& glyph = glyphFor('T');
  EXPECT_EQ(glyph[2], 0xFE);
  EXPECT_EQ(glyph[3], 0x10);
  EXPECT_EQ(glyph[10], 0x10);
  EXPECT_EQ(glyph[11], 0x00);
}

std::string readAssetFile(const std::string& name) {
  std::ifstream in(testing::assetDirectory() / name, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Sprite art: one character per pixel, a hex digit or '.' for colour 0; '#' lines are comments.
std::vector<std::string> readArt(const std::string& name) {
  std::istringstream in(readAssetFile("sprites/" + name));
  std::vector<std::string> rows;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line[0] != '#') {
      rows.push_back(line);
    }
  }
  return rows;
}

struct ShippedSprite {
  const char* fileName;
  const char* artName;
  std::span<const std::int16_t> (*builtin)();
  std::size_t wordCount;
  int putX;  // the far corner must stay on the screen when put here
  int putY;
};

const ShippedSprite shippedSprites[] = {
    {"PIXBOARD.ICO", "cursor.txt", builtinCursorSprite, 236, 421, 301},
    {"PIXBOARD.PRG", "logo.txt", builtinLogoSprite, 501, 500, 300},
};

// The integers of a file's text, read with nothing of the program's: numbers between blanks.
std::vector<std::int16_t> fileWords(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::int16_t> words;
  for (long number = 0; in >> number;) {
    EXPECT_GE(number, -32768);
    EXPECT_LE(number, 32767);
    words.push_back(static_cast<std::int16_t>(number));
  }
  EXPECT_TRUE(in.eof()) << "text that is no integer in the file";
  return words;
}

// Pixel row y of the block as art: a hex digit per pixel, '.' for colour 0.
std::string artRow(std::span<const std::int16_t> block, int y) {
  std::string row;
  for (int x = 0; x < block[0]; ++x) {
    const int colour = testing::blockPixel(block, x, y);
    row += colour == 0 ? '.' : "0123456789ABCDEF"[colour];
  }
  return row;
}

TEST(SpritesTest, CursorFileHoldsTheWordsOfItsArtWorkedOutByHand) {
  // 9 x 9 pixels, two bytes to a plane row: each pixel row is four words, planes 0 to 3, the byte
  // of columns 1 to 8 in the low half and that of column 9 in the high half. Colour 15 sets the
  // same bits in all four planes.
  constexpr std::int16_t edge = -32513;   // 0x80FF: FFFFFFFFF
  constexpr std::int16_t sides = -32640;  // 0x8080: F.......F
  constexpr std::int16_t stem = -32632;   // 0x8088: F...F...F
  constexpr std::int16_t bar = -32612;    // 0x809C: F..FFF..F
  std::vector<std::int16_t> words = {9, 9};
  for (std::int16_t row : {edge, sides, sides, stem, bar, stem, sides, sides, edge}) {
    words.insert(words.end(), 4, row);
  }
  words.resize(236, 0);
  EXPECT_EQ(readAssetFile("PIXBOARD.ICO"), testing::drawingFileText(words));
  const std::span<const std::int16_t> builtin = builtinCursorSprite();
  EXPECT_EQ(std::vector<std::int16_t>(builtin.begin(), builtin.end()), words);
}

TEST(SpritesTest, FilesHoldTheirArtAsIntegersInTheProgramsOwnForm) {
  for (const ShippedSprite& sprite : shippedSprites) {
    SCOPED_TRACE(sprite.fileName);
    const std::string text = readAssetFile(sprite.fileName);
    const std::vector<std::int16_t> words = fileWords(text);
    ASSERT_EQ(words.size(), sprite.wordCount);
    // Each integer with its sign (a space or a minus), its digits and a space, on one line.
    EXPECT_EQ(text, testing::drawingFileText(words));
    const std::vector<std::string> art = readArt(sprite.artName);
    ASSERT_EQ(words[1], static_cast<int>(art.size()));
    for (int y = 0; y < words[1]; ++y) {
      ASSERT_EQ(words[0], static_cast<int>(art[y].size())) << "row " << y;
      EXPECT_EQ(artRow(words, y), art[y]) << "row " << y;
    }
    // The built-in copy stands in for the file word for word.
    const std::span<const std::int16_t> builtin = sprite.builtin();
    EXPECT_EQ(std::vector<std::int16_t>(builtin.begin(), builtin.end()), words);
  }
}

TEST(SpritesTest, BlocksFitTheirArraysAndTheScreenWhereTheyArePut) {
  for (const ShippedSprite& sprite : shippedSprites) {
    const std::span<const std::int16_t> block = sprite.builtin();
    const int width = block[0];
    const int height = block[1];
    ASSERT_GT(width, 0) << sprite.fileName;
    ASSERT_GT(height, 0) << sprite.fileName;
    const std::size_t wordsUsed = 2 + 2 * static_cast<std::size_t>((width + 7) / 8) * height;
    EXPECT_LE(wordsUsed, sprite.wordCount) << sprite.fileName;
    EXPECT_LE(sprite.putX + width - 1, 639) << sprite.fileName;
    EXPECT_LE(sprite.putY + height - 1, 349) << sprite.fileName;
  }
}

TEST(SpritesTest, BlocksShowTheirArt) {
  for (const ShippedSprite& sprite : shippedSprites) {
    const std::span<const std::int16_t> block = sprite.builtin();
    const std::vector<std::string> art = readArt(sprite.artName);
    ASSERT_EQ(block[1], static_cast<int>(art.size())) << sprite.fileName;
    for (int y = 0; y < block[1]; ++y) {
      ASSERT_EQ(block[0], static_cast<int>(art[y].size())) << sprite.fileName << " row " << y;
      EXPECT_EQ(artRow(block, y), art[y]) << sprite.fileName << " row " << y;
    }
  }
}

TEST(SpritesTest, CursorStaysInsideTheCellAndInvertsWhatItCovers) {
  // Inside the 9x9 interior the cursor never touches a grid line. Put (exclusive-or) over a cell
  // of any colour, every pixel it covers turns to that colour's inverse, so the cursor shows on
  // every colour, and the pixels it leaves out keep theirs.
  const std::span<const std::int16_t> cursor = builtinCursorSprite();
  EXPECT_LE(cursor[0], 9);
  EXPECT_LE(cursor[1], 9);
  HeadlessHost host{HeadlessOptions{}};
  Screen screen{host};
  screen.setGraphicsMode();
  int covered = 0;
  for (int colour = 0; colour < 16; ++colour) {
    screen.fillBox({0, 0}, {9, 9}, colour);
    putImageXor(screen, {0, 0}, cursor);
    for (int y = 0; y < cursor[1]; ++y) {
      for (int x = 0; x < cursor[0]; ++x) {
        const bool covers = testing::blockPixel(cursor, x, y) != 0;
        covered += covers ? 1 : 0;
        EXPECT_EQ(screen.pixelAt(x, y), covers ? 15 - colour : colour)
            << "colour " << colour << " at " << x << "," << y;
      }
    }
  }
  EXPECT_GT(covered, 0);
}

}  // namespace
}  // namespace pixboard
