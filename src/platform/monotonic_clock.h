#pragma once
#include <time.h>

#include <cstdint>

#include "services/clock.h"

namespace cdinsert::platform {

// The clock tick counted from CLOCK_MONOTONIC: 1193180 / 65536 ticks a second.
class MonotonicClock : public Clock {
 public:
  // Sleeps until the tick count differs from its value at the call.
  void waitForTickChange() override;

  // The tick count at a time on the clock: floor(seconds x ticks per second).
  static int64_t tickAt(const timespec& time);
  // The first moment of a tick.
  static timespec tickStart(int64_t tick);
  static int64_t now();
};

}  // namespace cdinsert::platform
