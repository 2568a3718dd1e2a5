// One table of PC keys run against both hosts' key maps: the window and the page must give the
// program the same key for the same press.
#include <gtest/gtest.h>

#include <string_view>

#include "host/sdl/sdl_keys.hpp"
#include "host/web/web_keys.hpp"

namespace pixboard {
namespace {

// Each row holds one press in two forms, an SDL input and a browser press, and the test sends each
// form through its own host's mapping and compares both results with one expected KeyEvent. The
// typed helper builds presses that reach the window as text, pressed those that reach it as a
// key-down with modifiers. A mapping changed in one host alone therefore fails on its half of the
// row.
struct Press {
  SdlKeyInput sdl;
  BrowserKeyPress browser;
};

// A key that arrives as text in the window: a printable character typed without Ctrl or Alt.
Press typed(const char* text, std::string_view code) {
  // The window half has an empty keysym, so the scan code must come from the character: "<" has to
  // give 51 although nothing names the comma key. The page half gets that text as its key, plus
  // the key's place.
  return {{SdlKeyInput::Kind::text, {}, false, text}, {text, code}};
}

Press pressed(SDL_Scancode scancode, SDL_Keycode sym, std::string_view key, std::string_view code,
              Uint16 mod = KMOD_NONE) {
  SdlKeyInput sdl{SdlKeyInput::Kind::keyDown};
  sdl.keysym.scancode = scancode;
  sdl.keysym.sym = sym;
  sdl.keysym.mod = mod;
  // KMOD_CTRL and KMOD_ALT each cover the left and the right key, so KMOD_RCTRL sets the page's
  // control flag just as KMOD_LCTRL does. Shift is not passed on; it shows only in the key text,
  // as in "X".
  return {sdl, {key, code, (mod & KMOD_CTRL) != 0, (mod & KMOD_ALT) != 0}};
}

TEST(PcKeys, BothHostsGiveEachPressItsPcCodes) {
  struct Row {
    Press press;
    // The character comes first, then the scan code; the character is 0 for keys that have none.
    // Ctrl can change either part: Left goes from {0, 75} to {0, 115}, A from {'a', 30} to {1,
    // 30}.
    KeyEvent key;
  };
  const Row rows[] = {
      {typed("a", "KeyA"), {'a', 30}},
      {typed("Z", "KeyZ"), {'Z', 44}},
      {typed(" ", "Space"), {' ', 57}},
      {typed("1", "Digit1"), {'1', 2}},
      {typed("[", "BracketLeft"), {'[', 26}},
      {typed("<", "Comma"), {'<', 51}},
      {pressed(SDL_SCANCODE_RETURN, SDLK_RETURN, "Enter", "Enter"), {13, 28}},
      {pressed(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, "Escape", "Escape"), {27, 1}},
      {pressed(SDL_SCANCODE_TAB, SDLK_TAB, "Tab", "Tab"), {9, 15}},
      {pressed(SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, "Backspace", "Backspace"), {8, 14}},
      {pressed(SDL_SCANCODE_UP, SDLK_UP, "ArrowUp", "ArrowUp"), {0, 72}},
      {pressed(SDL_SCANCODE_DOWN, SDLK_DOWN, "ArrowDown", "ArrowDown"), {0, 80}},
      {pressed(SDL_SCANCODE_LEFT, SDLK_LEFT, "ArrowLeft", "ArrowLeft"), {0, 75}},
      {pressed(SDL_SCANCODE_RIGHT, SDLK_RIGHT, "ArrowRight", "ArrowRight"), {0, 77}},
      {pressed(SDL_SCANCODE_HOME, SDLK_HOME, "Home", "Home"), {0, 71}},
      {pressed(SDL_SCANCODE_END, SDLK_END, "End", "End"), {0, 79}},
      {pressed(SDL_SCANCODE_PAGEUP, SDLK_PAGEUP, "PageUp", "PageUp"), {0, 73}},
      {pressed(SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN, "PageDown", "PageDown"), {0, 81}},
      {pressed(SDL_SCANCODE_INSERT, SDLK_INSERT, "Insert", "Insert"), {0, 82}},
      {pressed(SDL_SCANCODE_DELETE, SDLK_DELETE, "Delete", "Delete"), {0, 83}},
      {pressed(SDL_SCANCODE_F1, SDLK_F1, "F1", "F1"), {0, 59}},
      {pressed(SDL_SCANCODE_F5, SDLK_F5, "F5", "F5"), {0, 63}},
      {pressed(SDL_SCANCODE_F10, SDLK_F10, "F10", "F10"), {0, 68}},
      {pressed(SDL_SCANCODE_F11, SDLK_F11, "F11", "F11"), {0, 133}},
      {pressed(SDL_SCANCODE_F12, SDLK_F12, "F12", "F12"), {0, 134}},
      {pressed(SDL_SCANCODE_LEFT, SDLK_LEFT, "ArrowLeft", "ArrowLeft", KMOD_LCTRL), {0, 115}},
      {pressed(SDL_SCANCODE_RIGHT, SDLK_RIGHT, "ArrowRight", "ArrowRight", KMOD_RCTRL), {0, 116}},
      {pressed(SDL_SCANCODE_END, SDLK_END, "End", "End", KMOD_LCTRL), {0, 117}},
      {pressed(SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN, "PageDown", "PageDown", KMOD_LCTRL), {0, 118}},
      {pressed(SDL_SCANCODE_HOME, SDLK_HOME, "Home", "Home", KMOD_LCTRL), {0, 119}},
      {pressed(SDL_SCANCODE_UP, SDLK_UP, "ArrowUp", "ArrowUp", KMOD_LCTRL), {0, 72}},
      {pressed(SDL_SCANCODE_A, SDLK_a, "a", "KeyA", KMOD_LCTRL), {1, 30}},
      {pressed(SDL_SCANCODE_X, SDLK_x, "X", "KeyX", KMOD_RCTRL | KMOD_LSHIFT), {24, 45}},
      {pressed(SDL_SCANCODE_Q, SDLK_q, "q", "KeyQ", KMOD_LALT), {0, 16}},
  };
  for (const Row& row : rows) {
    // Starting with no held key keeps the rows independent of each other.
    const SdlKeyStep step = sdlKeyStep(std::nullopt, row.press.sdl);
    EXPECT_EQ(step.typed, std::vector<KeyEvent>{row.key}) << "window: " << row.press.browser.key;
    // No row uses the numeric pad, so each key must be typed at once and none kept back for a
    // later event.
    EXPECT_EQ(step.heldPadKey, std::nullopt) << "window: " << row.press.browser.key;
    const BrowserKeyResult page = keyForBrowserPress(row.press.browser);
    EXPECT_EQ(page.action, BrowserKeyAction::type) << "page: " << row.press.browser.key;
    EXPECT_EQ(page.key, row.key) << "page: " << row.press.browser.key;
  }
}

}  // namespace
}  // namespace pixboard
