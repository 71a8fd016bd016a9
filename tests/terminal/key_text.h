#pragma once
#include <string>

#include "console/keyboard.h"

namespace cdinsert::terminal {

// Keys as short text, so that a failed comparison shows what came:
// "<97><left><other>".
template <typename Keys>
std::string describe(const Keys& keys) {
  std::string out;
  for (const console::Key& key : keys) {
    if (key.id == console::KeyId::kLeftArrow) {
      out += "<left>";
    } else if (key.id == console::KeyId::kOtherExtended) {
      out += "<other>";
    } else {
      out += "<" + std::to_string(key.character) + ">";
    }
  }
  return out;
}

}  // namespace cdinsert::terminal
