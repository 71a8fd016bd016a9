#pragma once
#include <string>

namespace cdinsert::files {

// The name of a temporary being written, kept where a signal handler can
// reach it without allocating or locking, so that a fatal signal can remove
// the temporary before the program dies (removeTemporariesInHaste). At most
// kPlaces names are kept at a time; a name beyond them is not kept.
class KeptTemporary {
 public:
  static constexpr int kPlaces = 8;

  KeptTemporary() = default;
  explicit KeptTemporary(const std::string& path);
  KeptTemporary(KeptTemporary&& other) noexcept : place_(other.place_) { other.place_ = -1; }
  KeptTemporary& operator=(KeptTemporary&& other) noexcept;
  KeptTemporary(const KeptTemporary&) = delete;
  KeptTemporary& operator=(const KeptTemporary&) = delete;
  ~KeptTemporary() { forget(); }

  // The temporary is gone or renamed into place: a signal no longer removes it.
  void forget() noexcept;

 private:
  int place_ = -1;
};

// Removes every temporary whose name is kept now. Async-signal-safe: it only
// reads the kept names and unlinks them.
void removeTemporariesInHaste() noexcept;

}  // namespace cdinsert::files
