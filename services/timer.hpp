// The time-of-day clock in seconds since midnight.
#pragma once

#include "host/host.hpp"

namespace pixboard {

// Seconds since midnight with the clock's hundredths, 0 .. 86,399.99.
float timerSeconds(Host& host);

}  // namespace pixboard
