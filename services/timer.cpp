// The time-of-day clock in seconds since midnight.
#include "services/timer.hpp"

namespace pixboard {

float timerSeconds(Host& host) {
  return static_cast<float>(host.timeOfDayHundredths()) / 100.0f;
}

}  // namespace pixboard
