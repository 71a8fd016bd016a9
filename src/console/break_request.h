#pragma once
#include <atomic>

namespace cdinsert::console {

// The Ctrl-Break request: set at any moment (also from a signal handler),
// taken only where the console looks for it.
class BreakRequest {
 public:
  void request() noexcept { requested_.store(true, std::memory_order_relaxed); }
  bool pending() const noexcept { return requested_.load(std::memory_order_relaxed); }
  // Clears the request and tells whether there was one.
  bool take() noexcept { return requested_.exchange(false, std::memory_order_relaxed); }

 private:
  std::atomic<bool> requested_{false};
  static_assert(std::atomic<bool>::is_always_lock_free);
};

}  // namespace cdinsert::console
