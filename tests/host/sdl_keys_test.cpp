// SDL key presses and text input turned into the keys a PC keyboard reports.
#include "host/sdl/sdl_keys.hpp"

#include "host/common/undo_keys.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace pixboard {
namespace {

// Checks how key-downs, text and whole runs of events become PC keys. A pad key's press cannot be
// typed at once, because text that follows may turn it into a digit, so sdlKeyStep returns it as
// held and expects it back with the next event. The run helper carries that held key from step to
// step and gathers what was typed and which host keys were pressed. The smaller tests call
// keyForKeyDown and keysForText directly, without any held state.
SDL_Keysym press(SDL_Scancode scancode, SDL_Keycode sym, Uint16 mod = KMOD_NONE) {
  SDL_Keysym keysym{};
  keysym.scancode = scancode;
  keysym.sym = sym;
  keysym.mod = mod;
  return keysym;
}

TEST(SdlKeys, NumericPadPressesGiveTheirCursorKeys) {
  struct Case {
    SDL_Keysym keysym;
    KeyEvent key;
  };
  // keyForKeyDown sees no text, so KP_8 is always Up, {0, 72}, here; whether it becomes the digit
  // 8 is decided in sdlKeyStep.
  const Case cases[] = {
      // The keys both hosts share are in pc_keys_test; these are the window's own.
      {press(SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER), {13, 28}},
      {press(SDL_SCANCODE_KP_8, SDLK_KP_8), {0, 72}},
      {press(SDL_SCANCODE_KP_2, SDLK_KP_2), {0, 80}},
      {press(SDL_SCANCODE_KP_7, SDLK_KP_7), {0, 71}},
      {press(SDL_SCANCODE_KP_3, SDLK_KP_3), {0, 81}},
      {press(SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD), {0, 83}},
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
    // A key returned here as well as from its text would be typed twice. Shift and Caps Lock bring
    // no text, so they type nothing at all.
    EXPECT_EQ(keyForKeyDown(keysym), std::nullopt) << SDL_GetScancodeName(keysym.scancode);
  }
}

TEST(SdlKeys, TextInputTypesPrintableAsciiOnly) {
  // Each character becomes its own key with the scan code of its place on a US keyboard: 'Z' is 44
  // and '<' is 51, the comma key.
  EXPECT_EQ(keysForText("aZ <"),
            (std::vector<KeyEvent>{{'a', 30}, {'Z', 44}, {' ', 57}, {'<', 51}}));
  // The two UTF-8 bytes lie outside ASCII and must give no keys, not one for each byte.
  EXPECT_EQ(keysForText("\xc3\xa9"), std::vector<KeyEvent>{});  // é: no code page to map it to
}

SdlKeyInput down(SDL_Scancode scancode, SDL_Keycode sym, Uint16 mod = KMOD_NONE) {
  return {SdlKeyInput::Kind::keyDown, press(scancode, sym, mod)};
}
SdlKeyInput repeated(SDL_Scancode scancode, SDL_Keycode sym, Uint16 mod = KMOD_NONE) {
  return {SdlKeyInput::Kind::keyDown, press(scancode, sym, mod), true};
}
// The modifiers have a field of their own because a text input's keysym is empty.
SdlKeyInput text(const char* utf8, Uint16 modifiers = KMOD_NONE) {
  return {SdlKeyInput::Kind::text, {}, false, utf8, modifiers};
}
const SdlKeyInput otherEvent{};

// Runs the events through the steps, then an event of another kind that ends the batch.
struct Outcome {
  std::vector<KeyEvent> typed;
  // Order is kept within each list, but not between typed keys and host keys.
  std::vector<SdlHostKey> hostKeys;
  bool operator==(const Outcome&) const = default;
};
Outcome run(const std::vector<SdlKeyInput>& inputs) {
  Outcome outcome;
  std::optional<KeyEvent> held;
  std::vector<SdlKeyInput> all = inputs;
  // Without this last event a pad key at the end of the inputs would stay held and be missing from
  // the outcome.
  all.push_back(otherEvent);
  for (const SdlKeyInput& input : all) {
    const SdlKeyStep step = sdlKeyStep(held, input);
    // The result replaces the held key even when it is empty; keeping the old one would type it
    // again on the next step.
    held = step.heldPadKey;
    // One step can type more than the event's own key, since a held pad key comes out before it.
    outcome.typed.insert(outcome.typed.end(), step.typed.begin(), step.typed.end());
    if (step.hostKey != SdlHostKey::none) {
      outcome.hostKeys.push_back(step.hostKey);
    }
  }
  EXPECT_EQ(held, std::nullopt);
  return outcome;
}

TEST(SdlKeys, EventsTypeKeysOrPressTheHostsOwn) {
  constexpr KeyEvent up{0, 72};
  // Not named down, which would hide the helper the table calls.
  constexpr KeyEvent down2{0, 80};
  constexpr KeyEvent insert{0, 82};
  using enum SdlHostKey;
  struct Case {
    std::string name;
    std::vector<SdlKeyInput> inputs;
    Outcome expected;
  };
  // For KP_8, KP_2 and text "2", the first step holds Up, the second types Up and holds Down, and
  // the text drops Down and types {'2', 3}. For Alt+Enter, its repeat and Alt with the pad's
  // Enter, the repeat is swallowed, so fullscreen comes twice. Undo differs: its repeat types
  // undoKey again.
  const Case cases[] = {
      {"a printable key types through its text",
       {down(SDL_SCANCODE_A, SDLK_a), text("a")},
       {{{'a', 30}}, {}}},
      {"a pad key with Num Lock on types its digit, not its cursor key",
       {down(SDL_SCANCODE_KP_8, SDLK_KP_8), text("8")},
       {{{'8', 9}}, {}}},
      {"a pad key without text is its cursor key",
       {down(SDL_SCANCODE_KP_8, SDLK_KP_8)},
       {{up}, {}}},
      {"a held pad key types before the next press",
       {down(SDL_SCANCODE_KP_8, SDLK_KP_8), down(SDL_SCANCODE_KP_2, SDLK_KP_2), text("2")},
       {{up, {'2', 3}}, {}}},
      {"a held pad key types before a key the host keeps",
       {down(SDL_SCANCODE_KP_0, SDLK_KP_0), down(SDL_SCANCODE_F5, SDLK_F5, KMOD_LCTRL)},
       {{insert}, {screenshot}}},
      {"an event of another kind lets the held key go",
       {down(SDL_SCANCODE_KP_8, SDLK_KP_8), otherEvent, down(SDL_SCANCODE_KP_2, SDLK_KP_2)},
       {{up, down2}, {}}},
      {"the cursor block is never held",
       {down(SDL_SCANCODE_UP, SDLK_UP), text("x")},
       {{up, {'x', 45}}, {}}},
      {"text typed with Ctrl or Alt is not the key",
       {down(SDL_SCANCODE_A, SDLK_a, KMOD_LCTRL), text("a", KMOD_LCTRL), text("q", KMOD_RALT)},
       {{{1, 30}}, {}}},
      {"Alt+Enter is the host's, once while it repeats",
       {down(SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT),
        repeated(SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT),
        down(SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, KMOD_RALT)},
       {{}, {fullscreen, fullscreen}}},
      {"Ctrl+F5 is the host's, once while it repeats",
       {down(SDL_SCANCODE_F5, SDLK_F5, KMOD_LCTRL), repeated(SDL_SCANCODE_F5, SDLK_F5, KMOD_LCTRL)},
       {{}, {screenshot}}},
      {"Ctrl+Z, Ctrl+Shift+Z and Ctrl+Y are the undo and redo keys, repeating while held",
       {down(SDL_SCANCODE_Z, SDLK_z, KMOD_LCTRL), repeated(SDL_SCANCODE_Z, SDLK_z, KMOD_LCTRL),
        down(SDL_SCANCODE_Z, SDLK_z, KMOD_RCTRL | KMOD_LSHIFT),
        down(SDL_SCANCODE_Y, SDLK_y, KMOD_LCTRL), text("z", KMOD_LCTRL)},
       {{undoKey, undoKey, redoKey, redoKey}, {}}},
      // The letter the layout puts on the key counts here too: QWERTZ's Z is where QWERTY's Y is.
      {"Ctrl with the layout's Z is undo wherever the key is",
       {down(SDL_SCANCODE_Y, SDLK_z, KMOD_LCTRL)},
       {{undoKey}, {}}},
      {"other Ctrl letters, Shift or not, are the program's",
       {down(SDL_SCANCODE_X, SDLK_x, KMOD_RCTRL | KMOD_LSHIFT)},
       {{{24, 45}}, {}}},
      {"Enter and F5 alone are the program's",
       {down(SDL_SCANCODE_RETURN, SDLK_RETURN), down(SDL_SCANCODE_F5, SDLK_F5)},
       {{{13, 28}, {0, 63}}, {}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(run(c.inputs), c.expected) << c.name;
  }
}

}  // namespace
}  // namespace pixboard
