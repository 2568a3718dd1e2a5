// The PC keyboard's layout: its scan codes and the key events it reports, for every host and the
// keyboard service alike.
#pragma once

#include <array>
#include <cstdint>

#include "host/host.hpp"

namespace pixboard::pc_keys {

// Scan codes of the keys that report one, as the keyboard controller numbers them.
inline constexpr std::uint8_t escScan = 1;
inline constexpr std::uint8_t backspaceScan = 14;
inline constexpr std::uint8_t tabScan = 15;
inline constexpr std::uint8_t enterScan = 28;
inline constexpr std::uint8_t spaceScan = 57;
inline constexpr std::uint8_t f1Scan = 59;  // F1..F10 are 59..68
inline constexpr std::uint8_t f11Scan = 133;
inline constexpr std::uint8_t f12Scan = 134;
inline constexpr std::uint8_t homeScan = 71;
inline constexpr std::uint8_t upScan = 72;
inline constexpr std::uint8_t pageUpScan = 73;
inline constexpr std::uint8_t leftScan = 75;
inline constexpr std::uint8_t rightScan = 77;
inline constexpr std::uint8_t endScan = 79;
inline constexpr std::uint8_t downScan = 80;
inline constexpr std::uint8_t pageDownScan = 81;
inline constexpr std::uint8_t insertScan = 82;
inline constexpr std::uint8_t deleteScan = 83;
inline constexpr std::uint8_t controlLeftScan = 115;
inline constexpr std::uint8_t controlRightScan = 116;
inline constexpr std::uint8_t controlEndScan = 117;
inline constexpr std::uint8_t controlPageDownScan = 118;
inline constexpr std::uint8_t controlHomeScan = 119;

// The scan codes of the keys that type the printable ASCII characters on a US keyboard
// (shifted or not), by character code; 0 for anything else.
constexpr std::array<std::uint8_t, 128> makeScanCodeTable() {
  constexpr const char* rows[] = {
      "1!2@3#4$5%6^7&8*9(0)-_=+",   // scan 2..13, two characters per key
      "qQwWeErRtTyYuUiIoOpP[{]}",   // scan 16..27
      "aAsSdDfFgGhHjJkKlL;:'\"`~",  // scan 30..41
      "\\|zZxXcCvVbBnNmM,<.>/?",    // scan 43..53
  };
  constexpr std::uint8_t firstScan[] = {2, 16, 30, 43};
  std::array<std::uint8_t, 128> table{};
  table[' '] = spaceScan;
  for (int row = 0; row < 4; ++row) {
    for (int i = 0; rows[row][i] != '\0'; ++i) {
      table[static_cast<unsigned char>(rows[row][i])] =
          static_cast<std::uint8_t>(firstScan[row] + i / 2);
    }
  }
  return table;
}

inline constexpr std::array<std::uint8_t, 128> scanCodeTable = makeScanCodeTable();

// The scan code of the key that types a printable ASCII character; 0 for anything else. A
// table, as the key scripts and the line input ask this for every key.
constexpr std::uint8_t scanCodeForCharacter(char c) {
  const auto code = static_cast<unsigned char>(c);
  return code < scanCodeTable.size() ? scanCodeTable[code] : 0;
}

// Whether a scan code is one of the 26 letter keys' (Alt with a letter reports only this).
constexpr bool isLetterScan(std::uint8_t scanCode) {
  for (char letter = 'a'; letter <= 'z'; ++letter) {
    if (scanCodeForCharacter(letter) == scanCode) {
      return true;
    }
  }
  return false;
}

// A printable character as the keyboard reports it: the character and its key's scan code.
constexpr KeyEvent characterKey(char c) {
  return KeyEvent{static_cast<std::uint8_t>(c), scanCodeForCharacter(c)};
}

// An extended key: character 0 and the scan code.
constexpr KeyEvent extendedKey(std::uint8_t scanCode) {
  return KeyEvent{0, scanCode};
}

// Ctrl with a letter: the control character 1..26 and the letter's scan code.
constexpr KeyEvent controlLetterKey(char letter) {
  const char lower =
      letter >= 'A' && letter <= 'Z' ? static_cast<char>(letter - 'A' + 'a') : letter;
  return KeyEvent{static_cast<std::uint8_t>(lower - 'a' + 1), scanCodeForCharacter(lower)};
}

// Alt with a letter: character 0 and the letter's scan code.
constexpr KeyEvent altLetterKey(char letter) {
  return extendedKey(scanCodeForCharacter(letter));
}

// The function keys F1..F12.
constexpr KeyEvent functionKey(int number) {
  if (number <= 10) {
    return extendedKey(static_cast<std::uint8_t>(f1Scan + number - 1));
  }
  return extendedKey(number == 11 ? f11Scan : f12Scan);
}

inline constexpr KeyEvent enterKey{13, enterScan};
inline constexpr KeyEvent escKey{27, escScan};
inline constexpr KeyEvent tabKey{9, tabScan};
inline constexpr KeyEvent backspaceKey{8, backspaceScan};
inline constexpr KeyEvent spaceKey{32, spaceScan};

}  // namespace pixboard::pc_keys
