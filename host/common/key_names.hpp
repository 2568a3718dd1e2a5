// The names of keys in key scripts: the key a name stands for, and the text that types a key,
// for the scripts the headless host reads and the recordings every host writes.
#pragma once

#include <string>
#include <string_view>

#include "host/host.hpp"

namespace pixboard {

// The key a name between angle brackets stands for ("Enter", "C-a", "F5", ...), matched without
// regard to case, or "key C S" for any character code C and scan code S (0..255 each); throws
// std::invalid_argument for anything else.
KeyEvent keyForName(std::string_view name);

// The shortest script text that types exactly this key: the printable character itself, its
// name in angle brackets, or <key C S>.
std::string scriptTextForKey(KeyEvent key);

// A script's whole milliseconds as seconds on the clock. A recording and its replay both turn
// a key's moment into seconds with this, so that they meet on exactly the same clock reading.
inline double secondsOfMilliseconds(long long milliseconds) {
  return static_cast<double>(milliseconds) / 1000.0;
}

}  // namespace pixboard
