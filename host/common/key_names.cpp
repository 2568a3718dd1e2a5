// The key names of key scripts, read and written from one table.
#include "host/common/key_names.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <stdexcept>

#include "host/common/undo_keys.hpp"
#include "host/pc_keys.hpp"

namespace pixboard {
namespace {

// Translates between key events and the names that scripts use for them, in both directions.
// keyForName tries the fixed table, then the patterned names for control letters, alt letters and
// function keys, then raw codes, and throws when nothing fits. scriptTextForKey tries plain
// characters first, then the table and the patterns, and falls back to raw codes, so it has a text
// for every key. Names go in without their angle brackets and come out with them.
struct NamedKey {
  std::string_view name;  // as a recording writes it; read without regard to case
  KeyEvent key;
};

// Searched from the top in both directions, and before the patterned names, so a key that fits
// several is written under its first name here. "lt" is there because a bare '<' is never written:
// it opens a bracketed name.
constexpr NamedKey namedKeys[] = {
    {"Enter", pc_keys::enterKey},
    {"Esc", pc_keys::escKey},
    {"Tab", pc_keys::tabKey},
    {"BS", pc_keys::backspaceKey},
    {"Space", pc_keys::spaceKey},
    {"lt", pc_keys::characterKey('<')},
    {"Up", pc_keys::extendedKey(pc_keys::upScan)},
    {"Down", pc_keys::extendedKey(pc_keys::downScan)},
    {"Left", pc_keys::extendedKey(pc_keys::leftScan)},
    {"Right", pc_keys::extendedKey(pc_keys::rightScan)},
    {"Home", pc_keys::extendedKey(pc_keys::homeScan)},
    {"End", pc_keys::extendedKey(pc_keys::endScan)},
    {"PgUp", pc_keys::extendedKey(pc_keys::pageUpScan)},
    {"PgDn", pc_keys::extendedKey(pc_keys::pageDownScan)},
    {"Ins", pc_keys::extendedKey(pc_keys::insertScan)},
    {"Del", pc_keys::extendedKey(pc_keys::deleteScan)},
    {"C-Left", pc_keys::extendedKey(pc_keys::controlLeftScan)},
    {"C-Right", pc_keys::extendedKey(pc_keys::controlRightScan)},
    {"C-Home", pc_keys::extendedKey(pc_keys::controlHomeScan)},
    {"C-End", pc_keys::extendedKey(pc_keys::controlEndScan)},
    {"C-PgDn", pc_keys::extendedKey(pc_keys::controlPageDownScan)},
    {"undo", undoKey},
    {"redo", redoKey},
};

// Whether a name is a table's name, read without regard to case (no copies: every key of a
// script passes here).
bool sameName(std::string_view name, std::string_view tableName) {
  // Giving both ends makes names of different lengths unequal, so a mere prefix does not match.
  // The unsigned char parameters matter because std::tolower is undefined for negative values
  // other than EOF.
  return std::equal(
      name.begin(), name.end(), tableName.begin(), tableName.end(),
      [](unsigned char a, unsigned char b) { return std::tolower(a) == std::tolower(b); });
}

// A whole number 0..255 written in decimal digits only.
bool parseByte(std::string_view text, int& value) {
  const char* end = text.data() + text.size();
  auto [stop, error] = std::from_chars(text.data(), end, value);
  // from_chars would read "-0" as 0, hence the test of the first character, which must follow the
  // one for empty text. "12x" fails because reading stops before the end, and "256" fails the
  // range.
  return !text.empty() && text.front() != '-' && error == std::errc() && stop == end &&
         value >= 0 && value <= 255;
}

// "key C S", with single spaces.
bool keyForCodes(std::string_view lower, KeyEvent& key) {
  if (!lower.starts_with("key ")) {
    return false;
  }
  const std::string_view codes = lower.substr(4);
  // "key 13 28" splits at the first space into 13 and 28. A second space would stay at the front
  // of the scan code, and parseByte refuses it.
  const std::size_t space = codes.find(' ');
  int character = 0;
  int scanCode = 0;
  if (space == std::string_view::npos || !parseByte(codes.substr(0, space), character) ||
      !parseByte(codes.substr(space + 1), scanCode)) {
    return false;
  }
  key = KeyEvent{static_cast<std::uint8_t>(character), static_cast<std::uint8_t>(scanCode)};
  return true;
}

std::string bracketed(std::string_view name) {
  return "<" + std::string(name) + ">";
}

// The text with its capital letters made small: key names are read without regard to case.
std::string lowerCase(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower;
}

}  // namespace

KeyEvent keyForName(std::string_view name) {
  for (const NamedKey& named : namedKeys) {
    if (sameName(name, named.name)) {
      return named.key;
    }
  }
  // The copy is made only for names that the table lacks.
  const std::string lower = lowerCase(name);
  if (lower.size() == 3 && lower[1] == '-' && lower[2] >= 'a' && lower[2] <= 'z') {
    if (lower[0] == 'c') {
      return pc_keys::controlLetterKey(lower[2]);
    }
    if (lower[0] == 'a') {
      return pc_keys::altLetterKey(lower[2]);
    }
  }
  // "f5" and "f12" pass; "f05" is stopped by the zero test and "f13" by the range. What fails here
  // goes on to keyForCodes.
  if (lower.size() >= 2 && lower.size() <= 3 && lower[0] == 'f' && lower[1] != '0') {
    int number = 0;
    if (parseByte(std::string_view(lower).substr(1), number) && number >= 1 && number <= 12) {
      return pc_keys::functionKey(number);
    }
  }
  KeyEvent coded;
  if (keyForCodes(lower, coded)) {
    return coded;
  }
  throw std::invalid_argument("unknown key name: " + std::string(name));
}

std::string scriptTextForKey(KeyEvent key) {
  const char character = static_cast<char>(key.character);
  // The comparison with characterKey keeps a key with the same character but another scan code
  // from being written bare, since replaying that text would give a different key. Codes above 127
  // fail the range test whether char is signed or not.
  if (character > ' ' && character <= '~' && character != '<' &&
      pc_keys::characterKey(character) == key) {
    return std::string(1, character);
  }
  for (const NamedKey& named : namedKeys) {
    if (named.key == key) {
      return bracketed(named.name);
    }
  }
  for (char letter = 'a'; letter <= 'z'; ++letter) {
    if (pc_keys::controlLetterKey(letter) == key) {
      return bracketed(std::string("C-") + letter);
    }
    if (pc_keys::altLetterKey(letter) == key) {
      return bracketed(std::string("A-") + letter);
    }
  }
  for (int number = 1; number <= 12; ++number) {
    if (pc_keys::functionKey(number) == key) {
      return bracketed("F" + std::to_string(number));
    }
  }
  // The form that keyForCodes reads back: character 0 with scan code 200, if nothing above names
  // it, becomes <key 0 200>.
  return bracketed("key " + std::to_string(key.character) + " " + std::to_string(key.scanCode));
}

}  // namespace pixboard
