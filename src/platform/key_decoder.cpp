/*
 * Runs each input byte through a state machine that appends finished keys to the caller's queue.
 * Plain bytes become keys at once in the ground state; an Esc or a UTF-8 lead byte moves to a
 * state that gathers the rest and goes back to ground when its key is complete or cut off. The
 * state outlives feed(), so a key may stay open between two calls until more bytes or expire()
 * settle it.
 */
#include "platform/key_decoder.h"

#include "cp437/cp437.h"

namespace cdinsert::platform {

namespace {

constexpr uint8_t kEscape = 0x1B, kDelete = 0x7F, kBackspace = 0x08;
constexpr Key kLeftArrow{0, KeyId::kLeftArrow};
constexpr Key kOtherKey{0, KeyId::kOtherExtended};

Key character(uint8_t byte) {
  return Key{byte, KeyId::kCharacter};
}

bool isParameter(uint8_t byte) {
  return byte >= 0x30 && byte <= 0x3F;
}
bool isIntermediate(uint8_t byte) {
  return byte >= 0x20 && byte <= 0x2F;
}
bool isFinal(uint8_t byte) {
  return byte >= 0x40 && byte <= 0x7E;
}
bool isContinuation(uint8_t byte) {
  return (byte & 0xC0) == 0x80;
}
// Halves of UTF-16 pairs, which are no characters and may not appear in UTF-8.
bool isSurrogate(char32_t c) {
  return c >= 0xD800 && c <= 0xDFFF;
}

}  // namespace

void KeyDecoder::feed(std::string_view bytes, std::deque<Key>& keys) {
  for (const char c : bytes) {
    const auto byte = static_cast<uint8_t>(c);
    switch (state_) {
      case State::kGround:
        ground(byte, keys);
        break;
      case State::kEscape:
        escape(byte, keys);
        break;
      case State::kSequence:
        sequence(byte, keys);
        break;
      case State::kLinuxFunction:
        linuxFunction(byte, keys);
        break;
      case State::kUtf8:
        utf8Continuation(byte, keys);
        break;
    }
  }
}

bool KeyDecoder::escapePending() const {
  // A half-read UTF-8 character does not count: expire() has no key to give for it, so it simply
  // waits for its next byte.
  return state_ == State::kEscape || state_ == State::kSequence || state_ == State::kLinuxFunction;
}

void KeyDecoder::expire(std::deque<Key>& keys) {
  if (state_ == State::kEscape) keys.push_back(character(kEscape));
  if (state_ == State::kSequence || state_ == State::kLinuxFunction) keys.push_back(kOtherKey);
  if (escapePending()) state_ = State::kGround;
}

void KeyDecoder::ground(uint8_t byte, std::deque<Key>& keys) {
  if (byte == kEscape) {
    state_ = State::kEscape;
  } else if (byte == kDelete || byte == kBackspace) {
    // Terminals differ in which of the two their Backspace key sends, so both come out as 8.
    keys.push_back(character(8));
  } else if (byte < 0x80 || !utf8_) {
    keys.push_back(character(byte));
  } else {
    startUtf8(byte, false);
  }
}

// The byte after an Esc: a sequence introducer, another Esc, or a key typed
// with Alt.
void KeyDecoder::escape(uint8_t byte, std::deque<Key>& keys) {
  if (byte == '[' || byte == 'O') {
    state_ = State::kSequence;
    // True only after '[', so that ESC O [ ends as an ordinary sequence and is not taken for a
    // Linux function key.
    sequenceStart_ = byte == '[';
    intermediate_ = false;
    return;
  }
  if (byte == kEscape) {
    keys.push_back(character(kEscape));
    // The state stays, as the second Esc may itself start something: ESC ESC [ D gives the Esc key
    // and then the left arrow.
    return;
  }
  keys.push_back(kOtherKey);
  state_ = State::kGround;
  // The Alt key is queued already; the character's remaining bytes are still gathered, or they
  // would be read as input of their own.
  if (byte >= 0x80 && utf8_) startUtf8(byte, true);
}

void KeyDecoder::sequence(uint8_t byte, std::deque<Key>& keys) {
  if (sequenceStart_ && byte == '[') {
    state_ = State::kLinuxFunction;
    return;
  }
  sequenceStart_ = false;
  if (isParameter(byte)) return;
  if (isIntermediate(byte)) {
    intermediate_ = true;
    return;
  }
  state_ = State::kGround;
  if (isFinal(byte)) {
    // Parameters are skipped without a look, so ESC [ D, ESC O D and ESC [ 1 ; 5 D all give the
    // left arrow.
    keys.push_back(byte == 'D' && !intermediate_ ? kLeftArrow : kOtherKey);
    return;
  }
  // A byte that cannot belong to a sequence cuts it off and counts on its own.
  keys.push_back(kOtherKey);
  ground(byte, keys);
}

// The Linux console's F1 to F5: ESC [ [ and one letter. Any other byte cuts
// the key off and counts on its own.
void KeyDecoder::linuxFunction(uint8_t byte, std::deque<Key>& keys) {
  keys.push_back(kOtherKey);
  state_ = State::kGround;
  if (!isFinal(byte)) ground(byte, keys);
}

void KeyDecoder::startUtf8(uint8_t byte, bool discard) {
  static constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
  unsigned length = 0;
  if (byte >= 0xC2 && byte <= 0xDF) {
    length = 2;
  } else if (byte >= 0xE0 && byte <= 0xEF) {
    length = 3;
  } else if (byte >= 0xF0 && byte <= 0xF4) {
    length = 4;
  } else {
    return;  // not a lead byte: ignored
  }
  // Keeps the lead byte's payload bits. For C3 A9 the mask is 0x1F and leaves 3; the next byte
  // then makes 3 << 6 | 0x29 = 0xE9.
  codePoint_ = byte & (0x7Fu >> length);
  remaining_ = static_cast<uint8_t>(length - 1);
  least_ = kLeast[length];
  discard_ = discard;
  state_ = State::kUtf8;
}

void KeyDecoder::utf8Continuation(uint8_t byte, std::deque<Key>& keys) {
  if (!isContinuation(byte)) {
    // The character is cut short: drop it, and the byte starts afresh.
    state_ = State::kGround;
    ground(byte, keys);
    return;
  }
  codePoint_ = (codePoint_ << 6) | (byte & 0x3Fu);
  if (--remaining_ == 0) finishUtf8(keys);
}

void KeyDecoder::finishUtf8(std::deque<Key>& keys) {
  state_ = State::kGround;
  // Overlong forms are dropped here: E0 80 AF decodes to 0x2F, below the 0x800 that three bytes
  // must reach.
  if (discard_ || codePoint_ < least_ || codePoint_ > 0x10FFFF || isSurrogate(codePoint_)) return;
  // A character without a code page 437 byte gives no key at all.
  if (const auto byte = cp437FromUnicode(codePoint_)) keys.push_back(character(*byte));
}

}  // namespace cdinsert::platform
