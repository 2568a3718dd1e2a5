// A key script laid out whole on the virtual clock, for the tests that look at its events: the
// headless host reads it one event at a time.
#pragma once

#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "host/headless/key_script.hpp"

namespace pixboard {

// Throws std::invalid_argument with a message for a malformed script.
inline std::vector<ScriptEvent> parseKeyScript(std::string_view script, double gapSeconds) {
  std::vector<ScriptEvent> events;
  KeyScriptReader reader(script, gapSeconds);
  while (std::optional<ScriptEvent> event = reader.next()) {
    events.push_back(std::move(*event));
  }
  return events;
}

}  // namespace pixboard
