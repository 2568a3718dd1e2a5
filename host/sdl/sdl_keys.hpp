// Turns SDL keyboard events into the keys a PC keyboard reports.
#pragma once

#include <SDL.h>

#include <optional>
#include <vector>

#include "host/host.hpp"

namespace pixboard {

// The key a key press reports, or nothing when the press is one that arrives as text input
// (a printable character typed without Ctrl or Alt) or a key the PC keyboard has no code for.
std::optional<KeyEvent> keyForKeyDown(const SDL_Keysym& keysym);

// The keys of a text-input event: its printable ASCII characters, each with its scan code.
std::vector<KeyEvent> keysForText(const char* utf8);

}  // namespace pixboard
