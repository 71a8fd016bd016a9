#include "platform/monotonic_clock.h"

#include <cerrno>

namespace cdinsert::platform {

namespace {

// Ticks a second as a fraction: 18.20648193359375 = 1193180 / 65536.
constexpr int64_t kTicksNumerator = 1193180;
constexpr int64_t kTicksDenominator = 65536;
constexpr int64_t kNanoseconds = 1000000000;

timespec clockTime() {
  timespec time{};
  clock_gettime(CLOCK_MONOTONIC, &time);
  return time;
}

}  // namespace

// Whole seconds and nanoseconds are scaled apart, so nothing overflows for any
// uptime; the nanoseconds' fraction of a 1/65536 tick cannot change the floor.
int64_t MonotonicClock::tickAt(const timespec& time) {
  const int64_t scaled =
      time.tv_sec * kTicksNumerator + time.tv_nsec * kTicksNumerator / kNanoseconds;
  return scaled / kTicksDenominator;
}

timespec MonotonicClock::tickStart(int64_t tick) {
  const int64_t scaled = tick * kTicksDenominator;
  const int64_t seconds = scaled / kTicksNumerator;
  const int64_t remainder = scaled % kTicksNumerator;
  // Rounded up, so the moment lies within the tick, not at the end of the one before.
  const int64_t nanoseconds = (remainder * kNanoseconds + kTicksNumerator - 1) / kTicksNumerator;
  timespec start{};
  start.tv_sec = static_cast<time_t>(seconds + nanoseconds / kNanoseconds);
  start.tv_nsec = static_cast<long>(nanoseconds % kNanoseconds);
  return start;
}

int64_t MonotonicClock::now() {
  return tickAt(clockTime());
}

void MonotonicClock::waitForTickChange() {
  const int64_t tick = now();
  const timespec next = tickStart(tick + 1);
  while (now() == tick) {
    const int result = clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr);
    if (result != 0 && result != EINTR) return;
  }
}

}  // namespace cdinsert::platform
