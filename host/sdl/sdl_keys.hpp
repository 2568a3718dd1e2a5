// Turns SDL keyboard events into the keys a PC keyboard reports.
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

}  // namespace pixboard
