// Drawing files for long sessions.
#include "tests/support/drawing_fixtures.hpp"

#include <charconv>
#include <random>

#include "tests/support/drawing_text.hpp"

namespace pixboard::testing {
namespace {

// Makes drawing file text by way of painted cells: one cell per pixel goes to drawingWords, which
// sets the block's bits, and drawingFileText spells the words. The check runs the other way,
// parsing the text and spelling it again to compare.
constexpr int pictureWidth = 43;
constexpr int pictureHeight = 31;
constexpr std::size_t savedWords = 401;

// A picture of random colours, pixel by pixel row by row.
std::vector<PaintedCell> randomPicture(std::uint32_t seed) {
  // The standard fixes the sequence of mt19937, so a seed gives the same picture with every
  // library; % 16 keeps four bits, one per plane.
  std::mt19937 random(seed);
  std::vector<PaintedCell> cells;
  for (int row = 0; row < pictureHeight; ++row) {
    for (int column = 0; column < pictureWidth; ++column) {
      cells.push_back({column, row, static_cast<int>(random() % 16)});
    }
  }
  return cells;
}

}  // namespace

std::string drawingFileBytes(DrawingKind kind, std::uint32_t seed) {
  std::vector<int> words = drawingWords(randomPicture(seed));
  switch (kind) {
    case DrawingKind::picture:
      if (seed % 2 == 1) {
        // Another writer's spelling: commas and CR LF line breaks between the integers.
        std::string text;
        for (std::size_t i = 0; i < words.size(); ++i) {
          text += std::to_string(words[i]) + (i % 10 == 9 ? "\r\n" : ",");
        }
        return text;
      }
      return drawingFileText(words);
    case DrawingKind::tooShort:
      words.resize(100);
      return drawingFileText(words);
    case DrawingKind::overflow:
      // 40000 is above 32767, the largest signed 16-bit integer, and comes right after the two
      // header words.
      return drawingFileText({43, 31}) + " 40000 " + drawingFileText(words);
    case DrawingKind::tooWide:
      // A 200 x 1 block needs 2 + 50 words, so the 401 present are enough and the width alone is
      // out of line.
      words[0] = 200;
      words[1] = 1;
      return drawingFileText(words);
    case DrawingKind::empty:
      return "";
  }
  return "";
}

bool isSavedPicture(const std::string& bytes) {
  std::vector<std::int16_t> values;
  const char* at = bytes.data();
  const char* end = at + bytes.size();
  while (at < end) {
    if (*at == ' ') {
      ++at;
      continue;
    }
    int value = 0;
    const auto [stop, error] = std::from_chars(at, end, value);
    // The range test makes the narrowing to 16 bits below exact.
    if (error != std::errc() || value < -32768 || value > 32767) {
      return false;
    }
    values.push_back(static_cast<std::int16_t>(value));
    at = stop;
  }
  return values.size() == savedWords && values[0] == pictureWidth && values[1] == pictureHeight &&
         drawingFileText(values) == bytes;
}

}  // namespace pixboard::testing
