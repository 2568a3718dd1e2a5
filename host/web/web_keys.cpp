// Maps the browser's key names to PC key events. The numeric pad needs no care of its own: with
// Num Lock off the browser names its keys as the cursor keys ("ArrowUp"), with it on as digits.
#include "host/web/web_keys.hpp"

#include <array>
#include <cstdint>
#include <optional>

#include "host/common/undo_keys.hpp"
#include "host/pc_keys.hpp"

namespace pixboard {
namespace {

using namespace std::string_view_literals;

struct NamedKey {
  std::string_view name;
  KeyEvent key;
  KeyEvent withControl;
};

constexpr KeyEvent extended(std::uint8_t scanCode) {
  return pc_keys::extendedKey(scanCode);
}

// Keys that report the same with and without Ctrl list the same event twice.
constexpr std::array namedKeys = {
    NamedKey{"ArrowUp"sv, extended(pc_keys::upScan), extended(pc_keys::upScan)},
    NamedKey{"ArrowDown"sv, extended(pc_keys::downScan), extended(pc_keys::downScan)},
    NamedKey{"ArrowLeft"sv, extended(pc_keys::leftScan), extended(pc_keys::controlLeftScan)},
    NamedKey{"ArrowRight"sv, extended(pc_keys::rightScan), extended(pc_keys::controlRightScan)},
    NamedKey{"Home"sv, extended(pc_keys::homeScan), extended(pc_keys::controlHomeScan)},
    NamedKey{"End"sv, extended(pc_keys::endScan), extended(pc_keys::controlEndScan)},
    NamedKey{"PageUp"sv, extended(pc_keys::pageUpScan), extended(pc_keys::pageUpScan)},
    NamedKey{"PageDown"sv, extended(pc_keys::pageDownScan), extended(pc_keys::controlPageDownScan)},
    NamedKey{"Insert"sv, extended(pc_keys::insertScan), extended(pc_keys::insertScan)},
    NamedKey{"Delete"sv, extended(pc_keys::deleteScan), extended(pc_keys::deleteScan)},
    NamedKey{"Enter"sv, pc_keys::enterKey, pc_keys::enterKey},
    NamedKey{"Escape"sv, pc_keys::escKey, pc_keys::escKey},
    NamedKey{"Tab"sv, pc_keys::tabKey, pc_keys::tabKey},
    NamedKey{"Backspace"sv, pc_keys::backspaceKey, pc_keys::backspaceKey},
};

// "F1".."F12" as their number, otherwise 0.
int functionKeyNumber(std::string_view name) {
  if (name.size() < 2 || name.size() > 3 || name[0] != 'F') {
    return 0;
  }
  int number = 0;
  for (char digit : name.substr(1)) {
    if (digit < '0' || digit > '9') {
      return 0;
    }
    number = number * 10 + (digit - '0');
  }
  return number >= 1 && number <= 12 ? number : 0;
}

std::optional<char> lowerLetter(char c) {
  if (c >= 'a' && c <= 'z') {
    return c;
  }
  if (c >= 'A' && c <= 'Z') {
    return static_cast<char>(c - 'A' + 'a');
  }
  return std::nullopt;
}

// The letter of a Ctrl or Alt press: the one the layout puts on the key, or, where the layout
// gives no letter with the modifier held (Alt on some systems types symbols), the key's place.
std::optional<char> pressedLetter(const BrowserKeyPress& press) {
  if (press.key.size() == 1) {
    if (auto letter = lowerLetter(press.key[0])) {
      return letter;
    }
  }
  if (press.code.size() == 4 && press.code.starts_with("Key")) {
    return lowerLetter(press.code[3]);
  }
  return std::nullopt;
}

BrowserKeyResult typed(KeyEvent key) {
  return {BrowserKeyAction::type, key};
}

}  // namespace

BrowserKeyResult keyForBrowserPress(const BrowserKeyPress& press) {
  // The system's own shortcuts (Cmd on a Mac) stay the browser's.
  if (press.meta) {
    return {};
  }
  if (press.alt && press.key == "Enter"sv) {
    return {BrowserKeyAction::fullscreen, {}};
  }
  if (const int number = functionKeyNumber(press.key)) {
    if (press.control && number == 5) {
      return {BrowserKeyAction::screenshot, {}};
    }
    return typed(pc_keys::functionKey(number));
  }
  for (const NamedKey& named : namedKeys) {
    if (press.key == named.name) {
      return typed(press.control ? named.withControl : named.key);
    }
  }
  if (press.control != press.alt) {
    if (auto letter = pressedLetter(press)) {
      // Ctrl+Z and Ctrl+Y (or Ctrl+Shift+Z) belong to the host: a step back or forward.
      if (press.control && (*letter == 'z' || *letter == 'y')) {
        return typed(*letter == 'y' || press.shift ? redoKey : undoKey);
      }
      return typed(press.control ? pc_keys::controlLetterKey(*letter)
                                 : pc_keys::altLetterKey(*letter));
    }
    return {};
  }
  // Ctrl and Alt together are AltGr on some systems: the character it types is the key.
  if (press.key.size() == 1 && press.key[0] >= ' ' && press.key[0] <= '~') {
    return typed(pc_keys::characterKey(press.key[0]));
  }
  return {};
}

}  // namespace pixboard
