// The time-of-day clock in seconds, and its fall back to 0 at midnight.
#include "services/timer.hpp"

#include <gtest/gtest.h>

#include "host/headless/headless_host.hpp"

namespace pixboard {
namespace {

HeadlessHost hostStartingAt(std::int32_t hundredths) {
  HeadlessOptions options;
  options.clockStartHundredths = hundredths;
  return HeadlessHost(options);
}

TEST(Timer, SecondsSinceMidnightWithHundredths) {
  HeadlessHost host = hostStartingAt(((12 * 60 + 34) * 60 + 56) * 100 + 78);
  EXPECT_EQ(timerSeconds(host), 45296.78f);
}

TEST(Timer, FallsBackToZeroAcrossMidnight) {
  HeadlessHost host = hostStartingAt(((23 * 60 + 59) * 60 + 59) * 100 + 90);
  float start = timerSeconds(host);
  EXPECT_EQ(start, 86399.9f);
  host.pump(0.2);
  float after = timerSeconds(host);
  EXPECT_EQ(after, 0.1f);
  EXPECT_LT(after - start, 0);  // a delay measured across midnight comes out negative
}

}  // namespace
}  // namespace pixboard
