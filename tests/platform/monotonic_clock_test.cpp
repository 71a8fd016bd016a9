/*
 * Checks the conversion between a monotonic time and a count of 54.92549322 ms ticks in both
 * directions, then the wait for a tick change. The first two tests are arithmetic on fixed
 * timespecs and hold tickAt and tickStart against each other to the nanosecond. The last one runs
 * on the real clock, so its bounds leave room for scheduling.
 */
#include "platform/monotonic_clock.h"

#include <gtest/gtest.h>

#include <chrono>

namespace cdinsert::platform {
namespace {

timespec at(time_t seconds, long nanoseconds) {
  timespec time{};
  time.tv_sec = seconds;
  time.tv_nsec = nanoseconds;
  return time;
}

// The two values around 54.9254935 ms pin the rounding: 54925493 ns is a hair short of a whole
// tick and must still give 0, where rounding to the nearest tick would give 1.
TEST(MonotonicClock, TickIsTheFloorOfSecondsTimesTheRate) {
  const struct {
    timespec time;
    int64_t tick;
  } cases[] = {
      {at(0, 0), 0},        {at(0, 54925493), 0},  // one tick is 54.92549322 ms
      {at(0, 54925494), 1}, {at(1, 0), 18},
      {at(3600, 0), 65543}, {at(1000000007, 999999999), 18206482079},  // some thirty years up
  };
  for (const auto& c : cases)
    EXPECT_EQ(MonotonicClock::tickAt(c.time), c.tick) << c.time.tv_sec << "." << c.time.tv_nsec;
}

TEST(MonotonicClock, TickStartIsTheFirstNanosecondOfTheTick) {
  for (const int64_t tick : {1LL, 17LL, 18LL, 19LL, 36LL, 1193180LL, 18206482079LL}) {
    const timespec start = MonotonicClock::tickStart(tick);
    EXPECT_EQ(MonotonicClock::tickAt(start), tick);
    timespec before = start;
    // Step back one nanosecond, borrowing from the seconds when there is none to take. Tick
    // 1193180 needs this: 1193180 x 54.92549322 ms is 65536 s, a whole second.
    if (before.tv_nsec == 0) {
      --before.tv_sec;
      before.tv_nsec = 999999999;
    } else {
      --before.tv_nsec;
    }
    EXPECT_EQ(MonotonicClock::tickAt(before), tick - 1) << tick;
  }
}

// 36 tick changes: between 35 and 36 whole ticks, 1.92 to 1.98 s.
TEST(MonotonicClock, ThirtySixWaitsLastAboutTwoSeconds) {
  MonotonicClock clock;
  const auto start = std::chrono::steady_clock::now();
  const int64_t firstTick = MonotonicClock::now();
  for (int i = 0; i < 36; ++i) clock.waitForTickChange();
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  EXPECT_GE(MonotonicClock::now() - firstTick, 36);
  // The first wait may begin just before a change and so cost almost nothing, which leaves 35 full
  // ticks, 1.92 s, as the least. The upper bound allows for late wake-ups.
  EXPECT_GE(elapsed.count(), 1.90);
  EXPECT_LE(elapsed.count(), 2.20);
}

}  // namespace
}  // namespace cdinsert::platform
