#pragma once
#include <array>
#include <atomic>
#include <string>

namespace cdinsert::os {

// The names of the temporaries being written, in a table a signal handler
// can read without allocating or locking, so that a fatal signal can remove
// them before the program dies (removeTemporariesInHaste).
struct KeptNames {
  static constexpr int kPlaces = 8;
  // Each place holds a name of its own, or nothing; a handler only loads.
  std::array<std::atomic<char*>, kPlaces> files{};
  std::array<std::atomic<char*>, kPlaces> folders{};
};

// The table in use. A module loaded into the program carries a copy of this
// code and its own table: handed the program's (keepNamesIn), it keeps its
// names where the program's handlers look.
KeptNames& keptNames();
void keepNamesIn(KeptNames& table);

// One kept name: a file, or a private folder that goes with whatever is in
// it. At most KeptNames::kPlaces of each kind are kept at a time; a name
// beyond them is not kept.
class KeptTemporary {
 public:
  enum class Kind { kFile, kFolder };

  KeptTemporary() = default;
  explicit KeptTemporary(const std::string& path, Kind kind = Kind::kFile);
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

// Removes every temporary whose name is kept now: the files, then the
// folders with what they hold (a file a child is writing there, one it put
// in place). Async-signal-safe: it only reads the kept names, the folders'
// entries, and unlinks.
void removeTemporariesInHaste() noexcept;

}  // namespace cdinsert::os
