#include "terminal/key_decoder.h"

#include <algorithm>

#include "cp437/cp437.h"

namespace cdinsert::terminal {

namespace {

constexpr uint8_t kEscape = 0x1B, kDelete = 0x7F, kBackspace = 0x08, kBell = 0x07;
// Ctrl-\, the break key.
constexpr uint8_t kBreakKey = 0x1C;
// The bytes after the X10 mouse report's ESC [ M: button, column, row.
constexpr uint8_t kX10ReportBytes = 3;
// Bracketed paste: ESC [ 200 ~ before the pasted text, ESC [ 201 ~ after it.
constexpr uint16_t kPasteStart = 200, kPasteEnd = 201;
constexpr uint16_t kLargestNumber = 9999;
constexpr console::Key kLeftArrow{0, console::KeyId::kLeftArrow};
constexpr console::Key kOtherKey{0, console::KeyId::kOtherExtended};

console::Key character(uint8_t byte) {
  return console::Key{byte, console::KeyId::kCharacter};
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
bool isDigit(uint8_t byte) {
  return byte >= '0' && byte <= '9';
}
// ESC ] (OSC), ESC P (DCS), ESC X (SOS), ESC ^ (PM) and ESC _ (APC) open a
// string that runs to BEL or ST (ESC \).
bool opensString(uint8_t byte) {
  return byte == ']' || byte == 'P' || byte == 'X' || byte == '^' || byte == '_';
}
bool isContinuation(uint8_t byte) {
  return (byte & 0xC0) == 0x80;
}
bool isSurrogate(char32_t c) {
  return c >= 0xD800 && c <= 0xDFFF;
}

}  // namespace

bool KeyDecoder::feed(std::string_view bytes, std::deque<console::Key>& keys) {
  bool breakKey = false;
  for (const char c : bytes) {
    const auto byte = static_cast<uint8_t>(c);
    // No terminal sends byte 28 within a sequence, so it is the key wherever it
    // comes, and what it interrupts goes on after it.
    if (byte == kBreakKey) {
      breakKey = true;
      continue;
    }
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
      case State::kString:
        string(byte);
        break;
      case State::kStringEscape:
        stringEscape(byte, keys);
        break;
      case State::kMouse:
        mouse();
        break;
    }
  }
  return breakKey;
}

bool KeyDecoder::escapePending() const {
  return state_ != State::kGround && state_ != State::kUtf8;
}

void KeyDecoder::expire(std::deque<console::Key>& keys) {
  if (state_ == State::kEscape) keys.push_back(character(kEscape));
  if (state_ == State::kSequence || state_ == State::kLinuxFunction) keys.push_back(kOtherKey);
  // An introducer with nothing after it was Alt with a key.
  if (state_ == State::kString && !stringBody_) keys.push_back(kOtherKey);
  if (escapePending()) state_ = State::kGround;
}

void KeyDecoder::ground(uint8_t byte, std::deque<console::Key>& keys) {
  if (byte == kEscape) {
    state_ = State::kEscape;
  } else if (byte == kDelete || byte == kBackspace) {
    keys.push_back(character(8));
  } else if (byte < 0x80 || !utf8_) {
    keys.push_back(character(byte));
  } else {
    startUtf8(byte, false);
  }
}

// The byte after an Esc: a sequence or string introducer, another Esc, or a
// key typed with Alt.
void KeyDecoder::escape(uint8_t byte, std::deque<console::Key>& keys) {
  if (byte == '[' || byte == 'O') return startSequence(byte);
  if (opensString(byte)) {
    state_ = State::kString;
    stringBody_ = false;
    return;
  }
  if (byte == kEscape) {
    keys.push_back(character(kEscape));
    return;
  }
  keys.push_back(kOtherKey);
  state_ = State::kGround;
  if (byte >= 0x80 && utf8_) startUtf8(byte, true);
}

void KeyDecoder::startSequence(uint8_t introducer) {
  state_ = State::kSequence;
  csi_ = introducer == '[';
  sequenceStart_ = csi_;
  intermediate_ = false;
  mouseMarker_ = false;
  digits_ = false;
  otherParameter_ = false;
  number_ = 0;
}

void KeyDecoder::sequence(uint8_t byte, std::deque<console::Key>& keys) {
  const bool first = sequenceStart_;
  sequenceStart_ = false;
  if (first && byte == '[') {
    state_ = State::kLinuxFunction;
    return;
  }
  if (first && byte == 'M') {
    state_ = State::kMouse;
    mouseBytes_ = kX10ReportBytes;
    return;
  }
  if (isParameter(byte)) {
    mouseMarker_ = mouseMarker_ || (first && byte == '<');
    if (isDigit(byte)) {
      digits_ = true;
      number_ = static_cast<uint16_t>(std::min<int>(number_ * 10 + (byte - '0'), kLargestNumber));
    } else {
      otherParameter_ = true;
    }
    return;
  }
  if (isIntermediate(byte)) {
    intermediate_ = true;
    return;
  }
  state_ = State::kGround;
  if (isFinal(byte)) return finishSequence(byte, keys);
  // A byte that cannot belong to a sequence cuts it off and counts on its own.
  keys.push_back(kOtherKey);
  ground(byte, keys);
}

void KeyDecoder::finishSequence(uint8_t final, std::deque<console::Key>& keys) {
  if (isTerminalReport(final)) return;
  keys.push_back(final == 'D' && !intermediate_ ? kLeftArrow : kOtherKey);
}

// An SGR mouse report (ESC [ < ... M or m) or a bracketed-paste marker.
bool KeyDecoder::isTerminalReport(uint8_t final) const {
  if (!csi_ || intermediate_) return false;
  if (mouseMarker_) return final == 'M' || final == 'm';
  const bool plainNumber = digits_ && !otherParameter_;
  return final == '~' && plainNumber && (number_ == kPasteStart || number_ == kPasteEnd);
}

// The Linux console's F1 to F5: ESC [ [ and one letter. Any other byte cuts
// the key off and counts on its own.
void KeyDecoder::linuxFunction(uint8_t byte, std::deque<console::Key>& keys) {
  keys.push_back(kOtherKey);
  state_ = State::kGround;
  if (!isFinal(byte)) ground(byte, keys);
}

void KeyDecoder::string(uint8_t byte) {
  stringBody_ = true;
  if (byte == kBell) {
    state_ = State::kGround;
  } else if (byte == kEscape) {
    state_ = State::kStringEscape;
  }
}

// ESC \ ends the string; an Esc with anything else cuts it off and is the
// start of what follows.
void KeyDecoder::stringEscape(uint8_t byte, std::deque<console::Key>& keys) {
  if (byte == '\\') {
    state_ = State::kGround;
  } else if (byte == kEscape) {
    state_ = State::kEscape;
  } else {
    escape(byte, keys);
  }
}

void KeyDecoder::mouse() {
  if (--mouseBytes_ == 0) state_ = State::kGround;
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
  codePoint_ = byte & (0x7Fu >> length);
  remaining_ = static_cast<uint8_t>(length - 1);
  least_ = kLeast[length];
  discard_ = discard;
  state_ = State::kUtf8;
}

void KeyDecoder::utf8Continuation(uint8_t byte, std::deque<console::Key>& keys) {
  if (!isContinuation(byte)) {
    // The character is cut short: drop it, and the byte starts afresh.
    state_ = State::kGround;
    ground(byte, keys);
    return;
  }
  codePoint_ = (codePoint_ << 6) | (byte & 0x3Fu);
  if (--remaining_ == 0) finishUtf8(keys);
}

void KeyDecoder::finishUtf8(std::deque<console::Key>& keys) {
  state_ = State::kGround;
  if (discard_ || codePoint_ < least_ || codePoint_ > 0x10FFFF || isSurrogate(codePoint_)) return;
  if (const auto byte = cp437::cp437FromUnicode(codePoint_)) keys.push_back(character(*byte));
}

}  // namespace cdinsert::terminal
