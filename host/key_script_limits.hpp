// A headless run's clock: its defaults, and how long it may be held still. The host options, their
// help and the headless host all take them from here.
#pragma once

#include <cstdint>

namespace pixboard {

// The gap between a headless run's keys, and the time of day it starts at (12:00:00.00), unless
// an option or the key script says otherwise.
inline constexpr int defaultGapMilliseconds = 100;
inline constexpr std::int32_t defaultClockStartHundredths = 12 * 360000;

// The longest gap between a headless run's keys, and the longest single wait its key script may
// ask for: an hour, so that no one option or item holds the virtual clock for days.
inline constexpr int maximumGapMilliseconds = 3600 * 1000;

}  // namespace pixboard
