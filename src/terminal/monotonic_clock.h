#pragma once
#include <time.h>

#include <cstdint>

#include "console/clock.h"
#include "print/wait_interrupt.h"

namespace cdinsert::terminal {

// The clock tick counted from CLOCK_MONOTONIC: 1193180 / 65536 ticks a second.
class MonotonicClock : public console::Clock {
 public:
  // From now on a wait also watches `interrupt`, so what arrives meanwhile (a
  // typed key, Ctrl-\, a signal) is taken the moment it comes; the wait still
  // lasts until the tick changes.
  void watch(WaitInterrupt& interrupt) { interrupt_ = &interrupt; }

  // Sleeps until the tick count differs from its value at the call.
  void waitForTickChange() override;

  // The tick count at a time on the clock: floor(seconds x ticks per second).
  static int64_t tickAt(const timespec& time);
  // The first moment of a tick.
  static timespec tickStart(int64_t tick);
  static int64_t now();

 private:
  void sleepUntil(const timespec& next);
  void watchUntil(const timespec& next);

  WaitInterrupt* interrupt_ = nullptr;
};

}  // namespace cdinsert::terminal
