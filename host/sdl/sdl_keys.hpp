// Turns SDL keyboard events into the keys a PC keyboard reports, and picks out the few presses
// the SDL host keeps for itself.
#pragma once

#include <SDL.h>

#include <optional>
#include <vector>

#include "host/host.hpp"

namespace pixboard {

// The key a key press reports, or nothing when the press is one that arrives as text input
// (a printable character typed without Ctrl or Alt) or a key the PC keyboard has no code for.
// A key of the numeric pad reports its cursor or editing key here; whether it typed a digit
// instead (Num Lock) shows only in the text input that follows it.
std::optional<KeyEvent> keyForKeyDown(const SDL_Keysym& keysym);

// Whether a key is one of the numeric pad's digit and point keys.
bool isNumericPadDigit(SDL_Scancode code);

// The keys of a text-input event: its printable ASCII characters, each with its scan code.
std::vector<KeyEvent> keysForText(const char* utf8);

// The presses the host keeps for itself: the program never sees them.
enum class SdlHostKey {
  none,
  fullscreen,  // Alt+Enter
  screenshot,  // Ctrl+F5
};

// One event as the keyboard handling sees it.
struct SdlKeyInput {
  enum class Kind {
    keyDown,
    text,
    other,  // any other event, or the end of a batch of events
  };
  Kind kind = Kind::other;
  SDL_Keysym keysym{};    // keyDown
  bool repeat = false;    // keyDown: the key is held and repeats
  const char* text = "";  // text
  Uint16 modifiers = 0;   // text: the modifiers held when it came
};

// What one event does: the keys it types, in order, the host's own key it pressed (once, not
// while it repeats), and the numeric pad key held back after it.
struct SdlKeyStep {
  std::vector<KeyEvent> typed;
  SdlHostKey hostKey = SdlHostKey::none;
  std::optional<KeyEvent> heldPadKey;
};

// A numeric pad key is held back until it is known whether it typed a digit (its text input
// comes next and types the digit) or is a cursor key (anything else comes next: it types then).
SdlKeyStep sdlKeyStep(const std::optional<KeyEvent>& heldPadKey, const SdlKeyInput& input);

}  // namespace pixboard
