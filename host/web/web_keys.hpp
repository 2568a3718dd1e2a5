// Turns the page's key presses into the keys a PC keyboard reports, and picks out the few
// presses the browser host keeps for itself. Plain C++, so that it is tested natively.
#pragma once

#include <string_view>

#include "host/host.hpp"

namespace pixboard {

// What a keydown event says: its `key` (the character or the key's name, as the layout puts it),
// its `code` (the key's place, "KeyA", "Numpad8") and the modifiers held.
struct BrowserKeyPress {
  std::string_view key;
  std::string_view code;
  bool control = false;
  bool alt = false;
  bool meta = false;
  bool shift = false;
};

enum class BrowserKeyAction {
  none,        // not a key of the program's: the browser keeps its default action
  type,        // the program's key: it goes to the keyboard buffer
  fullscreen,  // Alt+Enter: the host toggles the canvas's fullscreen
  screenshot,  // Ctrl+F5: the host downloads a PNG of the screen
};

struct BrowserKeyResult {
  BrowserKeyAction action = BrowserKeyAction::none;
  KeyEvent key;  // for BrowserKeyAction::type
};

BrowserKeyResult keyForBrowserPress(const BrowserKeyPress& press);

}  // namespace pixboard
