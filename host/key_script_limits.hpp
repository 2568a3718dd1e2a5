// How long a headless run may hold its virtual clock still: the host options and the key script
// both keep to it.
#pragma once

namespace pixboard {

// The longest gap between a headless run's keys, and the longest single wait its key script may
// ask for: an hour, so that no one option or item holds the virtual clock for days.
inline constexpr int maximumGapMilliseconds = 3600 * 1000;

}  // namespace pixboard
