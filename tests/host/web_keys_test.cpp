// The page's key presses turned into the keys a PC keyboard reports, and the presses the browser
// host keeps for itself.
#include "host/web/web_keys.hpp"

#include "host/common/undo_keys.hpp"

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

TEST(WebKeys, ThePadAndTheLayoutGiveTheirPcCodes) {
  struct Case {
    std::string_view key;
    std::string_view code;
    Modifiers modifiers;
    KeyEvent expected;
  };
  const Case cases[] = {
      // The keys both hosts share are in pc_keys_test; these are the page's own.
      // Num Lock on: the pad types digits, with the main row's codes as text input gives them.
      {"8", "Numpad8", none, {'8', 9}},
      // Num Lock off: the browser names the pad's keys as the cursor keys.
      {"ArrowUp", "Numpad8", none, {0, 72}},
      {"PageDown", "Numpad3", none, {0, 81}},
      {"Delete", "NumpadDecimal", none, {0, 83}},
      {"Enter", "NumpadEnter", none, {13, 28}},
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

// The undo and redo keys go to the undo host as keys no PC keyboard reports; Alt, AltGr and
// plain letters stay the program's.
TEST(WebKeys, CtrlZAndCtrlYAreTheUndoHostsKeys) {
  const struct {
    BrowserKeyPress press;
    KeyEvent expected;
  } cases[] = {
      {{"z", "KeyZ", true, false, false, false}, undoKey},
      {{"Z", "KeyZ", true, false, false, true}, redoKey},
      {{"y", "KeyY", true, false, false, false}, redoKey},
      {{"Y", "KeyY", true, false, false, true}, redoKey},
      // AZERTY's Z is on W: the layout's letter counts.
      {{"z", "KeyW", true, false, false, false}, undoKey},
      {{"z", "KeyZ", false, true, false, false}, {0, 44}},
      {{"z", "KeyZ", false, false, false, false}, {'z', 44}},
  };
  for (const auto& c : cases) {
    const BrowserKeyResult result = keyForBrowserPress(c.press);
    EXPECT_EQ(result.action, BrowserKeyAction::type) << c.press.key;
    EXPECT_EQ(result.key, c.expected) << c.press.key << " shift " << c.press.shift;
  }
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
