#pragma once
#include <atomic>
#include <string>

namespace cdinsert::files {

// The name of a temporary being written, kept where a signal handler can
// reach it without allocating or locking, so that a fatal signal can remove
// the temporary before the program dies (removeTemporariesInHaste). Any
// number of names may be kept at a time (a renderer keeps one for each sheet
// until all are put in place); their places come kPlaces at a time.
class KeptTemporary {
 public:
  static constexpr int kPlaces = 8;

  KeptTemporary() = default;
  explicit KeptTemporary(const std::string& path);
  KeptTemporary(KeptTemporary&& other) noexcept : place_(other.place_) { other.place_ = nullptr; }
  KeptTemporary& operator=(KeptTemporary&& other) noexcept;
  KeptTemporary(const KeptTemporary&) = delete;
  KeptTemporary& operator=(const KeptTemporary&) = delete;
  ~KeptTemporary() { forget(); }

  // The temporary is gone or renamed into place: a signal no longer removes it.
  void forget() noexcept;

 private:
  std::atomic<char*>* place_ = nullptr;
};

// Removes every temporary whose name is kept now. Async-signal-safe: it only
// reads the kept names and unlinks them.
void removeTemporariesInHaste() noexcept;

}  // namespace cdinsert::files
