// SDL key presses and text input turned into the keys a PC keyboard reports.
#include "host/sdl/sdl_keys.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace pixboard {
namespace {

SDL_Keysym press(SDL_Scancode scancode, SDL_Keycode sym, Uint16 mod = KMOD_NONE) {
  SDL_Keysym keysym{};
  keysym.scancode = scancode;
  keysym.sym = sym;
  keysym.mod = mod;
  return keysym;
}

TEST(SdlKeys, KeyPressesGiveTheirPcCodes) {
  struct Case {
    SDL_Keysym keysym;
    KeyEvent key;
  };
  const Case cases[] = {
      {press(SDL_SCANCODE_RETURN, SDLK_RETURN), {13, 28}},
      {press(SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER), {13, 28}},
      {press(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE), {27, 1}},
      {press(SDL_SCANCODE_TAB, SDLK_TAB), {9, 15}},
      {press(SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE), {8, 14}},
      {press(SDL_SCANCODE_UP, SDLK_UP), {0, 72}},
      {press(SDL_SCANCODE_KP_8, SDLK_KP_8), {0, 72}},
      {press(SDL_SCANCODE_DOWN, SDLK_DOWN), {0, 80}},
      {press(SDL_SCANCODE_KP_2, SDLK_KP_2), {0, 80}},
      {press(SDL_SCANCODE_LEFT, SDLK_LEFT), {0, 75}},
      {press(SDL_SCANCODE_RIGHT, SDLK_RIGHT), {0, 77}},
      {press(SDL_SCANCODE_HOME, SDLK_HOME), {0, 71}},
      {press(SDL_SCANCODE_KP_7, SDLK_KP_7), {0, 71}},
      {press(SDL_SCANCODE_END, SDLK_END), {0, 79}},
      {press(SDL_SCANCODE_PAGEUP, SDLK_PAGEUP), {0, 73}},
      {press(SDL_SCANCODE_KP_3, SDLK_KP_3), {0, 81}},
      {press(SDL_SCANCODE_INSERT, SDLK_INSERT), {0, 82}},
      {press(SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD), {0, 83}},
      {press(SDL_SCANCODE_DELETE, SDLK_DELETE), {0, 83}},
      {press(SDL_SCANCODE_F1, SDLK_F1), {0, 59}},
      {press(SDL_SCANCODE_F10, SDLK_F10), {0, 68}},
      {press(SDL_SCANCODE_F11, SDLK_F11), {0, 133}},
      {press(SDL_SCANCODE_F12, SDLK_F12), {0, 134}},
      {press(SDL_SCANCODE_LEFT, SDLK_LEFT, KMOD_LCTRL), {0, 115}},
      {press(SDL_SCANCODE_RIGHT, SDLK_RIGHT, KMOD_RCTRL), {0, 116}},
      {press(SDL_SCANCODE_END, SDLK_END, KMOD_LCTRL), {0, 117}},
      {press(SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN, KMOD_LCTRL), {0, 118}},
      {press(SDL_SCANCODE_HOME, SDLK_HOME, KMOD_LCTRL), {0, 119}},
      {press(SDL_SCANCODE_A, SDLK_a, KMOD_LCTRL), {1, 30}},
      {press(SDL_SCANCODE_Z, SDLK_z, KMOD_RCTRL | KMOD_LSHIFT), {26, 44}},
      {press(SDL_SCANCODE_Q, SDLK_q, KMOD_LALT), {0, 16}},
      // The letter the layout puts on the key counts, not its place: AZERTY's A is on Q.
      {press(SDL_SCANCODE_Q, SDLK_a, KMOD_LALT), {0, 30}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(keyForKeyDown(c.keysym), std::optional<KeyEvent>(c.key))
        << SDL_GetScancodeName(c.keysym.scancode) << " mod " << c.keysym.mod;
  }
}

TEST(SdlKeys, PrintableKeysAndUnknownKeysAreLeftToTextInput) {
  const SDL_Keysym presses[] = {
      press(SDL_SCANCODE_A, SDLK_a),           press(SDL_SCANCODE_A, SDLK_a, KMOD_LSHIFT),
      press(SDL_SCANCODE_SPACE, SDLK_SPACE),   press(SDL_SCANCODE_1, SDLK_1),
      press(SDL_SCANCODE_LSHIFT, SDLK_LSHIFT), press(SDL_SCANCODE_CAPSLOCK, SDLK_CAPSLOCK),
  };
  for (const SDL_Keysym& keysym : presses) {
    EXPECT_EQ(keyForKeyDown(keysym), std::nullopt) << SDL_GetScancodeName(keysym.scancode);
  }
}

TEST(SdlKeys, TextInputTypesPrintableAsciiOnly) {
  EXPECT_EQ(keysForText("aZ <"),
            (std::vector<KeyEvent>{{'a', 30}, {'Z', 44}, {' ', 57}, {'<', 51}}));
  EXPECT_EQ(keysForText("\xc3\xa9"), std::vector<KeyEvent>{});  // é: no code page to map it to
}

}  // namespace
}  // namespace pixboard
