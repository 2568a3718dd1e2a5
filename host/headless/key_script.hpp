// Key scripts: the text that types keys into a headless run, and its timeline.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "host/host.hpp"

namespace pixboard {

// One key of a script at its moment on the virtual clock, or a screenshot taken at that
// moment, before any key of the same moment is typed.
struct ScriptEvent {
  enum class Kind { key, screenshot };
  Kind kind = Kind::key;
  double atSeconds = 0;
  KeyEvent key;
  std::string screenshotPath;
};

// The key a name between angle brackets stands for ("Enter", "C-a", "F5", ...), matched without
// regard to case; throws std::invalid_argument for an unknown name.
KeyEvent keyForName(std::string_view name);

// Lays the script out on the virtual clock: the first key one gap after the start, each
// following key one gap (or <wait MS> more) after the one before. Throws std::invalid_argument
// with a message for a malformed script.
std::vector<ScriptEvent> parseKeyScript(std::string_view script, double gapSeconds);

}  // namespace pixboard
