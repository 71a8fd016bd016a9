#pragma once
#include <stdexcept>

namespace cdinsert::render {

// A failure that ends the run; its message is the one line cdinsert-render
// shows after its name.
struct RenderError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

}  // namespace cdinsert::render
