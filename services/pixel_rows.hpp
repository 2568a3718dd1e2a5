// Eight pixels of a screen row as one 64-bit value, pixel i in byte i (bits 8i to 8i + 7) on
// every machine: the pixel loops write and read them a row of eight at a time, which
// instrumented builds check once, not per pixel.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

namespace pixboard::pixel_rows {

// For each byte of bits, its eight bits spread to the low bit of eight bytes: byte i of the
// result is bit 7 - i, the order in which glyphs and image planes hold their pixels.
constexpr std::array<std::uint64_t, 256> makeSpreadTable() {
  std::array<std::uint64_t, 256> table{};
  for (int value = 0; value < 256; ++value) {
    for (int pixel = 0; pixel < 8; ++pixel) {
      if ((value >> (7 - pixel)) & 1) {
        table[value] |= std::uint64_t{1} << (8 * pixel);
      }
    }
  }
  return table;
}

inline constexpr std::array<std::uint64_t, 256> spreadTable = makeSpreadTable();

// Eight pixels of the one colour.
constexpr std::uint64_t repeated(std::uint8_t colour) {
  return 0x0101010101010101ull * colour;
}

// The bytes of `word` in the other order; compilers make it one instruction.
constexpr std::uint64_t byteSwapped(std::uint64_t word) {
  std::uint64_t swapped = 0;
  for (int i = 0; i < 8; ++i) {
    swapped |= ((word >> (8 * i)) & 0xFF) << (8 * (7 - i));
  }
  return swapped;
}

// Between memory order and pixel i in byte i: nothing to do where the lowest byte comes first.
constexpr std::uint64_t littleEndian(std::uint64_t word) {
  if constexpr (std::endian::native == std::endian::big) {
    return byteSwapped(word);
  } else {
    return word;
  }
}

inline std::uint64_t loadEight(const std::uint8_t* pixels) {
  std::uint64_t eight;
  std::memcpy(&eight, pixels, sizeof eight);
  return littleEndian(eight);
}

inline void storeEight(std::uint8_t* pixels, std::uint64_t eight) {
  eight = littleEndian(eight);
  std::memcpy(pixels, &eight, sizeof eight);
}

}  // namespace pixboard::pixel_rows
