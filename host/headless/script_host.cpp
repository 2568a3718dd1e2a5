// The script host: the timeline types the keys and moves the clock, as on the headless host.
#include "host/headless/script_host.hpp"

#include "host/key_script_limits.hpp"
#include "host/time_of_day.hpp"

namespace pixboard {

ScriptHost::ScriptHost(std::string_view script)
    : timeline_(script, defaultGapMilliseconds / 1000.0, *this),
      startHundredths_(timeline_.clockStartHundredths().value_or(defaultClockStartHundredths)) {}

std::int32_t ScriptHost::timeOfDayHundredths() {
  return timeOfDayAfter(startHundredths_, timeline_.now());
}

void ScriptHost::keyTyped(KeyEvent key) {
  if (keys_ != nullptr) {
    keys_->keyTyped(key);
  }
}

}  // namespace pixboard
