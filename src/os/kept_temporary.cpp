/*
 * Heap copies of temporary names sit in a table of atomic pointers that a signal handler can walk
 * without a lock. A KeptTemporary claims a place when constructed and empties it in forget().
 * removeTemporariesInHaste() only loads from the same table, so the places stay filled after it
 * has run.
 */
#include "os/kept_temporary.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstring>

namespace cdinsert::os {

namespace {

KeptNames gOwnNames;
std::atomic<KeptNames*> gNames{&gOwnNames};
static_assert(std::atomic<char*>::is_always_lock_free);
static_assert(std::atomic<KeptNames*>::is_always_lock_free);

// One exchange both claims the place and publishes the name, so a handler sees either nothing or a
// finished string. The answer is null when every place is taken.
std::atomic<char*>* placeFor(char* name,
                             std::array<std::atomic<char*>, KeptNames::kPlaces>& places) {
  for (auto& place : places) {
    char* empty = nullptr;
    if (place.compare_exchange_strong(empty, name)) return &place;
  }
  return nullptr;
}

// What the folder holds, then the folder; the entries are read by the
// system call itself, which allocates nothing.
void removeFolderInHaste(const char* path) {
  const int folder = open(path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (folder >= 0) {
    alignas(dirent64) char entries[4096];
    for (;;) {
      const ssize_t got = getdents64(folder, entries, sizeof entries);
      if (got <= 0) break;
      // One read can return several entries of different lengths; d_reclen steps from each to the
      // next.
      for (ssize_t at = 0; at < got;) {
        const auto* entry = reinterpret_cast<const dirent64*>(entries + at);
        const char* name = entry->d_name;
        // Flag 0 removes no directory, so a folder that holds a subfolder stays: rmdir below then
        // fails.
        if (std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0) unlinkat(folder, name, 0);
        at += entry->d_reclen;
      }
    }
    close(folder);
  }
  rmdir(path);
}

}  // namespace

KeptNames& keptNames() {
  return *gNames.load();
}

void keepNamesIn(KeptNames& table) {
  gNames.store(&table);
}

KeptTemporary::KeptTemporary(const std::string& path, Kind kind) {
  char* name = new char[path.size() + 1];
  std::memcpy(name, path.c_str(), path.size() + 1);
  KeptNames& names = keptNames();
  place_ = placeFor(name, kind == Kind::kFile ? names.files : names.folders);
  if (!place_) delete[] name;
}

KeptTemporary& KeptTemporary::operator=(KeptTemporary&& other) noexcept {
  if (this == &other) return *this;
  // Without this the name held so far would keep its place occupied and its memory would leak.
  forget();
  place_ = other.place_;
  other.place_ = nullptr;
  return *this;
}

void KeptTemporary::forget() noexcept {
  if (!place_) return;
  // The place is emptied before the text is freed, so a handler that runs later cannot load a
  // dangling pointer.
  delete[] place_->exchange(nullptr);
  place_ = nullptr;
}

void removeTemporariesInHaste() noexcept {
  KeptNames& names = keptNames();
  for (const auto& name : names.files) {
    if (const char* path = name.load()) unlink(path);
  }
  for (const auto& name : names.folders) {
    if (const char* path = name.load()) removeFolderInHaste(path);
  }
}

}  // namespace cdinsert::os
