#include "files/kept_temporary.h"

#include <unistd.h>

#include <array>
#include <cstring>
#include <memory>

namespace cdinsert::files {

namespace {

// The places, in blocks that are linked in whole and never freed, so that a
// signal handler walking them sees every block complete; each place holds a
// name of its own, or nothing, and a handler only loads.
struct Block {
  std::array<std::atomic<char*>, KeptTemporary::kPlaces> names{};
  std::atomic<Block*> next{nullptr};
};
Block gFirst;
static_assert(std::atomic<char*>::is_always_lock_free);
static_assert(std::atomic<Block*>::is_always_lock_free);

}  // namespace

KeptTemporary::KeptTemporary(const std::string& path) {
  char* name = new char[path.size() + 1];
  std::memcpy(name, path.c_str(), path.size() + 1);
  for (Block* block = &gFirst;;) {
    for (auto& place : block->names) {
      char* empty = nullptr;
      if (place.compare_exchange_strong(empty, name)) {
        place_ = &place;
        return;
      }
    }
    Block* next = block->next.load();
    if (next == nullptr) {
      auto added = std::make_unique<Block>();
      if (block->next.compare_exchange_strong(next, added.get())) next = added.release();
    }
    block = next;
  }
}

KeptTemporary& KeptTemporary::operator=(KeptTemporary&& other) noexcept {
  if (this == &other) return *this;
  forget();
  place_ = other.place_;
  other.place_ = nullptr;
  return *this;
}

void KeptTemporary::forget() noexcept {
  if (place_ == nullptr) return;
  delete[] place_->exchange(nullptr);
  place_ = nullptr;
}

void removeTemporariesInHaste() noexcept {
  for (const Block* block = &gFirst; block != nullptr; block = block->next.load()) {
    for (const auto& name : block->names) {
      if (const char* path = name.load()) unlink(path);
    }
  }
}

}  // namespace cdinsert::files
