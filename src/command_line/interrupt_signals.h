#pragma once
#include <span>

#include "os/signals.h"
#include "print/wait_interrupt.h"

namespace cdinsert::command_line {

// What the signals mean while the command line prints: SIGINT, SIGTERM and
// SIGHUP each ask for a break that a printer wait sees at once, and the
// front end stops before its next text; one found ignored (nohup) stays
// ignored. The earlier dispositions come back on destruction. One may exist
// at a time.
class InterruptSignals final : public WaitInterrupt {
 public:
  InterruptSignals() : watch_(os::SignalMeaning{}) {}

  std::span<const int> wakeFds() const override { return {&wakeFd_, 1}; }
  bool breakRequested() override {
    if (os::SignalWatch::breakSignals() == 0) return false;
    watch_.drainWake();
    return true;
  }
  // The first signal that asked for the break, or 0.
  int signalNumber() const { return os::SignalWatch::firstBreakSignal(); }

 private:
  os::SignalWatch watch_;
  int wakeFd_ = watch_.wakeFd();
};

}  // namespace cdinsert::command_line
