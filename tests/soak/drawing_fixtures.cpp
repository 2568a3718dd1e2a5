// Drawing files for long sessions.
#include "tests/soak/drawing_fixtures.hpp"

#include <charconv>
#include <random>

namespace pixboard::testing {
namespace {

// Builds the text of drawing files from a kind and a seed, and recognises a correctly saved one.
// The seed fixes the random colours, which are packed into block words and then spelt as integers,
// cut short or altered according to the kind. The check parses the text and spells the numbers
// again with the same routine that wrote them.
constexpr int pictureWidth = 43;
constexpr int pictureHeight = 31;
constexpr int planeBytes = 6;  // ceil(43 / 8)
constexpr std::size_t drawingWords = 401;

std::vector<std::uint8_t> randomColours(std::uint32_t seed) {
  std::mt19937 random(seed);
  std::vector<std::uint8_t> colours(pictureWidth * pictureHeight);
  for (std::uint8_t& colour : colours) {
    colour = static_cast<std::uint8_t>(random() % 16);
  }
  return colours;
}

}  // namespace

std::string integerText(const std::vector<std::int16_t>& values) {
  std::string text;
  for (std::int16_t value : values) {
    text += value < 0 ? '-' : ' ';
    // Widening to int first lets -32768 be negated without overflow.
    text += std::to_string(value < 0 ? -static_cast<int>(value) : value);
    text += ' ';
  }
  return text;
}

// The block: width, height, then per row four plane-rows of 6 bytes, the leftmost pixel in the
// top bit; bytes are packed two to a word, the earlier in the low half.
std::vector<std::int16_t> pictureWords(const std::vector<std::uint8_t>& colours) {
  std::vector<std::uint8_t> bytes;
  for (int y = 0; y < pictureHeight; ++y) {
    for (int plane = 0; plane < 4; ++plane) {
      for (int b = 0; b < planeBytes; ++b) {
        std::uint8_t byte = 0;
        for (int bit = 0; bit < 8; ++bit) {
          const int x = 8 * b + bit;
          // Only x = 40 to 42 exist in the sixth byte; the width test keeps its other five bits 0
          // and stops the index from running into the next row.
          if (x < pictureWidth && ((colours[y * pictureWidth + x] >> plane) & 1)) {
            byte |= static_cast<std::uint8_t>(0x80 >> bit);
          }
        }
        bytes.push_back(byte);
      }
    }
  }
  std::vector<std::int16_t> words = {pictureWidth, pictureHeight};
  // Each row gives 24 bytes, so the total of 744 is even and bytes[i + 1] exists. A high byte of
  // 0x80 or more makes the word negative: 0x00 then 0xFF becomes -256.
  for (std::size_t i = 0; i < bytes.size(); i += 2) {
    words.push_back(static_cast<std::int16_t>(bytes[i] | bytes[i + 1] << 8));
  }
  // The block fills 2 + 372 words; the remaining 27 are zeros.
  words.resize(drawingWords, 0);
  return words;
}

std::string drawingFileBytes(DrawingKind kind, std::uint32_t seed) {
  std::vector<std::int16_t> words = pictureWords(randomColours(seed));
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
      return integerText(words);
    case DrawingKind::tooShort:
      words.resize(100);
      return integerText(words);
    case DrawingKind::overflow:
      return integerText({43, 31}) + " 40000 " + integerText(words);
    case DrawingKind::tooWide:
      words[0] = 200;
      words[1] = 1;
      return integerText(words);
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
    if (error != std::errc() || value < -32768 || value > 32767) {
      return false;
    }
    values.push_back(static_cast<std::int16_t>(value));
    at = stop;
  }
  // The size test comes first so that empty input never reaches values[0]. Comparing the texts
  // rejects numbers that parse but are spelt otherwise, such as 007 or -0.
  return values.size() == drawingWords && values[0] == pictureWidth && values[1] == pictureHeight &&
         integerText(values) == bytes;
}

}  // namespace pixboard::testing
