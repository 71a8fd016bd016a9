#pragma once
#include <cstdint>
#include <deque>
#include <string_view>

#include "services/keyboard.h"

namespace cdinsert::platform {

// Turns what a terminal sends for key presses into key events. It keeps its
// place between calls, so an escape sequence or a UTF-8 character may arrive
// split across reads.
class KeyDecoder {
 public:
  // `utf8`: input is UTF-8 (characters become code page 437 bytes); otherwise
  // bytes 128 to 255 are taken as they are.
  explicit KeyDecoder(bool utf8) : utf8_(utf8) {}

  void feed(std::string_view bytes, std::deque<Key>& keys);
  // An Esc has come with nothing yet to tell whether it starts a sequence; the
  // caller waits a short while for more and then calls expire().
  bool escapePending() const;
  // Nothing more came: a lone Esc is the Esc key, a cut-off sequence a key
  // without a character.
  void expire(std::deque<Key>& keys);

 private:
  enum class State : uint8_t { kGround, kEscape, kSequence, kLinuxFunction, kUtf8 };

  void ground(uint8_t byte, std::deque<Key>& keys);
  void escape(uint8_t byte, std::deque<Key>& keys);
  void sequence(uint8_t byte, std::deque<Key>& keys);
  void linuxFunction(uint8_t byte, std::deque<Key>& keys);
  void utf8Continuation(uint8_t byte, std::deque<Key>& keys);
  void startUtf8(uint8_t byte, bool discard);
  void finishUtf8(std::deque<Key>& keys);

  bool utf8_;
  State state_ = State::kGround;
  // Within a sequence: nothing after its introducer yet; an intermediate seen.
  bool sequenceStart_ = false;
  bool intermediate_ = false;
  // Within a UTF-8 character: its bits so far, the bytes still to come, the
  // least value its length may encode, and whether an Alt key already stands for it.
  char32_t codePoint_ = 0;
  uint8_t remaining_ = 0;
  char32_t least_ = 0;
  bool discard_ = false;
};

}  // namespace cdinsert::platform
