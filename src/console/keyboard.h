#pragma once
#include <cstdint>
#include <deque>

#include "console/break_request.h"

namespace cdinsert::console {

// Which key a key event came from, where the character byte alone does not
// tell: prompted input erases with the Left arrow.
enum class KeyId : uint8_t { kCharacter, kLeftArrow, kOtherExtended };

struct Key {
  uint8_t character = 0;  // 0 for a key without a character
  KeyId id = KeyId::kCharacter;
  bool operator==(const Key&) const = default;
};

// The keyboard: a source of key events and of the break request.
class Keyboard {
 public:
  virtual ~Keyboard() = default;
  // From now on a break (Ctrl-Break, or what stands for it) sets `request`.
  virtual void watchBreak(BreakRequest& request) = 0;
  // Append the keys that have already arrived, without waiting.
  virtual void takeReady(std::deque<Key>& queue) = 0;
  // Wait until at least one key arrives or something else needs attention
  // (a break request, a redraw); append the keys that arrived, if any.
  virtual void wait(std::deque<Key>& queue) = 0;
};

}  // namespace cdinsert::console
