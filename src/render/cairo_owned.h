#pragma once

namespace cdinsert::render {

// Holds one cairo object and destroys it at the end of the scope.
template <typename T, void (*Destroy)(T*)>
struct CairoOwned {
  explicit CairoOwned(T* object) : p(object) {}
  CairoOwned(const CairoOwned&) = delete;
  CairoOwned& operator=(const CairoOwned&) = delete;
  ~CairoOwned() { Destroy(p); }

  T* const p;
};

}  // namespace cdinsert::render
