#include "files/kept_temporary.h"

#include <unistd.h>

#include <array>
#include <atomic>
#include <cstring>

namespace cdinsert::files {

namespace {

// Each place holds a name of its own, or nothing; a signal handler only loads.
std::array<std::atomic<char*>, KeptTemporary::kPlaces> gNames{};
static_assert(std::atomic<char*>::is_always_lock_free);

}  // namespace

KeptTemporary::KeptTemporary(const std::string& path) {
  char* name = new char[path.size() + 1];
  std::memcpy(name, path.c_str(), path.size() + 1);
  for (int place = 0; place < kPlaces; ++place) {
    char* empty = nullptr;
    if (gNames[place].compare_exchange_strong(empty, name)) {
      place_ = place;
      return;
    }
  }
  delete[] name;
}

KeptTemporary& KeptTemporary::operator=(KeptTemporary&& other) noexcept {
  if (this == &other) return *this;
  forget();
  place_ = other.place_;
  other.place_ = -1;
  return *this;
}

void KeptTemporary::forget() noexcept {
  if (place_ < 0) return;
  delete[] gNames[place_].exchange(nullptr);
  place_ = -1;
}

void removeTemporariesInHaste() noexcept {
  for (const auto& name : gNames) {
    if (const char* path = name.load()) unlink(path);
  }
}

}  // namespace cdinsert::files
