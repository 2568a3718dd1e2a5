// Drawing files as the program writes them, for fixtures and expected file contents: the
// integers' text, and the 401 words of a 43 x 31 picture block built from painted cells.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace pixboard::testing {

// The text of integers as the program writes them: for each a sign (space or minus), the
// digits and a space, all on one line.
template <typename Integers>
std::string drawingFileText(const Integers& values) {
  std::string text;
  for (const auto value : values) {
    const long number = value;
    text += number < 0 ? '-' : ' ';
    text += std::to_string(number < 0 ? -number : number);
    text += ' ';
  }
  return text;
}
inline std::string drawingFileText(std::initializer_list<int> values) {
  return drawingFileText<std::initializer_list<int>>(values);
}

struct PaintedCell {
  int column;
  int row;
  int colour;
};

// The 401 words of a drawing file: the 43 x 31 block of an empty preview.
inline std::vector<int> blankDrawingWords() {
  std::vector<int> words(401, 0);
  words[0] = 43;
  words[1] = 31;
  return words;
}

// The 401 words of a drawing file showing these cells: pixel (column, row) of the 43 x 31 block
// is bit 7 - column % 8 of byte 6p + column / 8 of the block row's plane-row p, and block row r
// starts at word 2 + 12r; the earlier byte of a word is its low half.
inline std::vector<int> drawingWords(const std::vector<PaintedCell>& cells) {
  std::vector<int> words = blankDrawingWords();
  for (const PaintedCell& cell : cells) {
    for (int plane = 0; plane < 4; ++plane) {
      if ((cell.colour >> plane & 1) == 0) {
        continue;
      }
      const int byte = 6 * plane + cell.column / 8;
      int& word = words[2 + 12 * cell.row + byte / 2];
      const int bit = (0x80 >> (cell.column % 8)) << (8 * (byte % 2));
      word = static_cast<std::int16_t>(static_cast<std::uint16_t>(word) | bit);
    }
  }
  return words;
}

}  // namespace pixboard::testing
