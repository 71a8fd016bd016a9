#pragma once
#include <cstdint>

namespace cdinsert::console {

// The system clock tick, 18.20648193359375 ticks per second.
class Clock {
 public:
  static constexpr double kTicksPerSecond = 18.20648193359375;
  virtual ~Clock() = default;
  // Wait until the tick count changes.
  virtual void waitForTickChange() = 0;
};

}  // namespace cdinsert::console
