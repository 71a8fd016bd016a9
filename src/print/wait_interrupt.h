#pragma once
#include <span>

namespace cdinsert {

// What lets a printer wait end early for a break. A port polls these
// descriptors beside its own (and looks at least every 100 ms where it
// cannot poll); when one is readable it calls breakRequested(), which takes
// what woke it (typed keys, which it keeps for the keyboard queue, or a
// signal) and tells whether a break has been asked for. The terminal is one;
// the command line, with no terminal, has its own for the signals.
class WaitInterrupt {
 public:
  virtual ~WaitInterrupt() = default;
  // Readable when something may have asked for a break.
  virtual std::span<const int> wakeFds() const = 0;
  // Takes what is waiting on the descriptors, without blocking; true once a
  // break is pending (it stays pending for the front end to act on).
  virtual bool breakRequested() = 0;
};

}  // namespace cdinsert
