#pragma once
#include <array>
#include <span>

#include "print/wait_interrupt.h"

namespace cdinsert::command_line {

// SIGINT, SIGTERM and SIGHUP while the command line prints: each asks for a
// break through a self-pipe, so that a printer wait ends at once and the
// front end stops before its next text; one found ignored (nohup) stays
// ignored. The earlier dispositions come back on destruction. One may exist
// at a time.
class InterruptSignals final : public WaitInterrupt {
 public:
  InterruptSignals();
  ~InterruptSignals() override;
  InterruptSignals(const InterruptSignals&) = delete;
  InterruptSignals& operator=(const InterruptSignals&) = delete;

  std::span<const int> wakeFds() const override { return {wakeFds_.data(), 1}; }
  bool breakRequested() override;
  // The first signal that asked for the break, or 0.
  int signalNumber() const;

 private:
  std::array<int, 2> wakeFds_{-1, -1};  // the read end, then the write end
};

}  // namespace cdinsert::command_line
