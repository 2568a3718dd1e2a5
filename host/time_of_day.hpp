// The time of day as the hosts give it to the program, in hundredths of a second since
// midnight, and its HH:MM:SS.cc text, shared by the command line and the key scripts.
#pragma once

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pixboard {

inline constexpr std::int32_t hundredthsPerDay = 24 * 360000;

// The time of day `seconds` after a start that read `startHundredths`, wrapping at midnight.
// The small margin keeps a moment such as 0.29999999 s from reading as 28 hundredths.
inline std::int32_t timeOfDayAfter(std::int32_t startHundredths, double seconds) {
  const auto elapsed = static_cast<std::int64_t>(std::floor(seconds * 100.0 + 1e-6));
  return static_cast<std::int32_t>((startHundredths + elapsed) % hundredthsPerDay);
}

// HH:MM:SS or HH:MM:SS.cc, each field exactly two digits; nothing when the text is not one.
inline std::optional<std::int32_t> parseTimeOfDay(std::string_view text) {
  if (text.size() != 8 && (text.size() != 11 || text[8] != '.')) {
    return std::nullopt;
  }
  const int limits[] = {23, 59, 59, 99};
  int fields[] = {0, 0, 0, 0};
  const std::size_t count = text.size() == 8 ? 3 : 4;
  for (std::size_t field = 0; field < count; ++field) {
    const std::size_t at = field * 3;
    const char high = text[at];
    const char low = text[at + 1];
    if (high < '0' || high > '9' || low < '0' || low > '9' ||
        (field > 0 && field < 3 && text[at - 1] != ':')) {
      return std::nullopt;
    }
    fields[field] = (high - '0') * 10 + (low - '0');
    if (fields[field] > limits[field]) {
      return std::nullopt;
    }
  }
  return ((fields[0] * 60 + fields[1]) * 60 + fields[2]) * 100 + fields[3];
}

// The time of day as HH:MM:SS.cc.
inline std::string timeOfDayText(std::int32_t hundredths) {
  const int values[] = {hundredths / 360000, hundredths / 6000 % 60, hundredths / 100 % 60,
                        hundredths % 100};
  std::string text;
  for (int field = 0; field < 4; ++field) {
    if (field > 0) {
      text += field == 3 ? '.' : ':';
    }
    text += static_cast<char>('0' + values[field] / 10);
    text += static_cast<char>('0' + values[field] % 10);
  }
  return text;
}

}  // namespace pixboard
