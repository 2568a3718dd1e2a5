// The editing loop's dispatch table: which action a key text stands for.
#pragma once

#include <string_view>

#include "editor/entry.hpp"
#include "editor/movement.hpp"

namespace pixboard {

enum class KeyAction {
  none,  // Space, no key, or a key without a meaning here
  move,
  gridColourUp,
  gridColourDown,
  penColourUp,
  penColourDown,
  toggleAuto,
  command,  // leaves the pass for a command entry
};

struct KeyDispatch {
  KeyAction action = KeyAction::none;
  Move move = Move::up;             // for KeyAction::move
  Entry command = Entry::editLoop;  // for KeyAction::command

  friend bool operator==(const KeyDispatch&, const KeyDispatch&) = default;
};

// Compares the whole key text with the table's rows from the top; the extended keys match only
// in their two-character form (character 0, then the scan character).
KeyDispatch dispatchKey(std::string_view keyText);

}  // namespace pixboard
