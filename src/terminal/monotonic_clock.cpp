#include "terminal/monotonic_clock.h"

#include <poll.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <span>

namespace cdinsert::terminal {

namespace {

// Ticks a second as a fraction: 18.20648193359375 = 1193180 / 65536.
constexpr int64_t kTicksNumerator = 1193180;
constexpr int64_t kTicksDenominator = 65536;
constexpr int64_t kNanoseconds = 1000000000, kNanosecondsPerMs = 1000000;
constexpr std::size_t kMostWakeFds = 4;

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
    if (interrupt_) {
      watchUntil(next);
    } else {
      sleepUntil(next);
    }
  }
}

void MonotonicClock::sleepUntil(const timespec& next) {
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr) == EINTR) {
  }
}

// Polls the interrupt's descriptors until `next`, taking what they bring. Once
// a break is pending there is nothing more to watch for: the rest of the tick
// is slept, so a terminal that stays readable (its end) costs one look a tick.
void MonotonicClock::watchUntil(const timespec& next) {
  const timespec time = clockTime();
  const int64_t left = (next.tv_sec - time.tv_sec) * kNanoseconds + (next.tv_nsec - time.tv_nsec);
  if (left <= 0) return;
  std::array<pollfd, kMostWakeFds> fds{};
  const std::span<const int> wakeFds = interrupt_->wakeFds();
  const std::size_t count = std::min(wakeFds.size(), fds.size());
  for (std::size_t i = 0; i < count; ++i) fds[i] = pollfd{wakeFds[i], POLLIN, 0};
  // Rounded up, so the poll never ends before the tick.
  const auto timeoutMs = static_cast<int>((left + kNanosecondsPerMs - 1) / kNanosecondsPerMs);
  if (poll(fds.data(), count, timeoutMs) > 0 && interrupt_->breakRequested()) sleepUntil(next);
}

}  // namespace cdinsert::terminal
