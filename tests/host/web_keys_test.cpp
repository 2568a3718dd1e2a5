// The page's key presses turned into the keys a PC keyboard reports, and the presses the browser
// host keeps for itself.
#include "host/web/web_keys.hpp"

#include <gtest/gtest.h>

#include <string_view>

namespace pixboard {
namespace {

struct Modifiers {
  bool control = false;
  bool alt = false;
  bool meta = false;
};
constexpr Modifiers none{};
constexpr Modifiers control{true, false, false};
constexpr Modifiers alt{false, true, false};
constexpr Modifiers altGr{true, true, false};
constexpr Modifiers meta{false, false, true};

BrowserKeyResult map(std::string_view key, std::string_view code, Modifiers modifiers = none) {
  return keyForBrowserPress({key, code, modifiers.control, modifiers.alt, modifiers.meta});
}

TEST(WebKeys, TheProgramsKeysGiveTheSdlHostsPcCodes) {
  struct Case {
    std::string_view key;
    std::string_view code;
    Modifiers modifiers;
    KeyEvent expected;
  };
  const Case cases[] = {
      {"a", "KeyA", none, {'a', 30}},
      {"Z", "KeyZ", none, {'Z', 44}},
      {" ", "Space", none, {' ', 57}},
      {"1", "Digit1", none, {'1', 2}},
      {"[", "BracketLeft", none, {'[', 26}},
      {"<", "Comma", none, {'<', 51}},
      // Num Lock on: the pad types digits, with the main row's codes as text input gives them.
      {"8", "Numpad8", none, {'8', 9}},
      // Num Lock off: the browser names the pad's keys as the cursor keys.
      {"ArrowUp", "Numpad8", none, {0, 72}},
      {"ArrowUp", "ArrowUp", none, {0, 72}},
      {"ArrowDown", "ArrowDown", none, {0, 80}},
      {"ArrowLeft", "ArrowLeft", none, {0, 75}},
      {"ArrowRight", "ArrowRight", none, {0, 77}},
      {"Home", "Home", none, {0, 71}},
      {"End", "End", none, {0, 79}},
      {"PageUp", "PageUp", none, {0, 73}},
      {"PageDown", "Numpad3", none, {0, 81}},
      {"Insert", "Insert", none, {0, 82}},
      {"Delete", "NumpadDecimal", none, {0, 83}},
      {"Enter", "Enter", none, {13, 28}},
      {"Enter", "NumpadEnter", none, {13, 28}},
      {"Escape", "Escape", none, {27, 1}},
      {"Tab", "Tab", none, {9, 15}},
      {"Backspace", "Backspace", none, {8, 14}},
      {"F1", "F1", none, {0, 59}},
      {"F5", "F5", none, {0, 63}},
      {"F10", "F10", none, {0, 68}},
      {"F11", "F11", none, {0, 133}},
      {"F12", "F12", none, {0, 134}},
      {"ArrowLeft", "ArrowLeft", control, {0, 115}},
      {"ArrowRight", "ArrowRight", control, {0, 116}},
      {"End", "End", control, {0, 117}},
      {"PageDown", "PageDown", control, {0, 118}},
      {"Home", "Home", control, {0, 119}},
      {"ArrowUp", "ArrowUp", control, {0, 72}},
      {"a", "KeyA", control, {1, 30}},
      {"Z", "KeyZ", control, {26, 44}},
      {"q", "KeyQ", alt, {0, 16}},
      // The letter the layout puts on the key counts, not its place: AZERTY's A is on Q.
      {"a", "KeyQ", control, {1, 30}},
      // Where Alt makes the key type a symbol, the key's place names the letter.
      {"\xc3\xa5", "KeyA", alt, {0, 30}},
      // Ctrl and Alt together are AltGr: the character it types.
      {"@", "KeyQ", altGr, {'@', 3}},
  };
  for (const Case& c : cases) {
    const BrowserKeyResult result = map(c.key, c.code, c.modifiers);
    EXPECT_EQ(result.action, BrowserKeyAction::type) << c.key << " " << c.code;
    EXPECT_EQ(result.key, c.expected) << c.key << " " << c.code;
  }
}

TEST(WebKeys, TheHostKeepsAltEnterAndCtrlF5) {
  EXPECT_EQ(map("Enter", "Enter", alt).action, BrowserKeyAction::fullscreen);
  EXPECT_EQ(map("Enter", "NumpadEnter", alt).action, BrowserKeyAction::fullscreen);
  EXPECT_EQ(map("F5", "F5", control).action, BrowserKeyAction::screenshot);
}

TEST(WebKeys, OtherPressesKeepTheBrowsersDefault) {
  const struct {
    std::string_view key;
    std::string_view code;
    Modifiers modifiers;
  } presses[] = {
      {"Shift", "ShiftLeft", none},
      {"Control", "ControlLeft", control},
      {"CapsLock", "CapsLock", none},
      {"Dead", "BracketLeft", none},
      {"\xc3\xa9", "Digit2", none},
      {"1", "Digit1", alt},
      {"r", "KeyR", meta},
      {"ArrowLeft", "ArrowLeft", meta},
      {"F13", "F13", none},
      {"Unidentified", "", none},
  };
  for (const auto& p : presses) {
    EXPECT_EQ(map(p.key, p.code, p.modifiers).action, BrowserKeyAction::none) << p.key;
  }
}

}  // namespace
}  // namespace pixboard
