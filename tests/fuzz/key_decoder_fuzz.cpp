// The key decoder on arbitrary terminal bytes, in a UTF-8 and a byte-wide
// decoder. Besides not crashing: every key is a well-formed event, the keys do
// not depend on how the bytes are split across reads, and an escape sequence
// that has not ended yields no key until it ends or runs out.
//
// Input: a first byte whose low four bits give a count n, then n bytes, each
// the length of one piece fed on its own; the rest is what the terminal sent.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <string_view>
#include <vector>

#include "terminal/key_decoder.h"

namespace {

using cdinsert::console::Key;
using cdinsert::console::KeyId;
using cdinsert::terminal::KeyDecoder;
using Keys = std::deque<Key>;

constexpr uint8_t kEscape = 0x1B;

void require(bool condition) {
  if (!condition) std::abort();
}

// Keys without a character carry byte 0; Backspace in either form arrives as 8;
// the break key never arrives as a key.
void requireWellFormed(const Key& key) {
  switch (key.id) {
    case KeyId::kCharacter:
      require(key.character != 0x7F && key.character != 0x1C);
      break;
    case KeyId::kLeftArrow:
    case KeyId::kOtherExtended:
      require(key.character == 0);
      break;
    default:
      require(false);
  }
}

Keys inOnePiece(bool utf8, std::string_view bytes) {
  KeyDecoder decoder(utf8);
  Keys keys;
  decoder.feed(bytes, keys);
  decoder.expire(keys);
  require(!decoder.escapePending());
  return keys;
}

Keys inPieces(bool utf8, std::string_view bytes, const std::vector<size_t>& lengths) {
  KeyDecoder decoder(utf8);
  Keys keys;
  for (size_t length : lengths) {
    const size_t n = std::min(length, bytes.size());
    decoder.feed(bytes.substr(0, n), keys);
    bytes.remove_prefix(n);
  }
  decoder.feed(bytes, keys);
  decoder.expire(keys);
  return keys;
}

// A sequence still waiting for its end holds back at most one key, which
// running out gives: Esc itself or a key without a character (a cut-off
// string or mouse report gives none).
void requireAtMostOneKeyHeldBack(const KeyDecoder& decoder) {
  KeyDecoder expired = decoder;
  Keys held;
  expired.expire(held);
  require(!expired.escapePending());
  require(held.size() <= 1);
  require(held.empty() || held[0] == (Key{kEscape, KeyId::kCharacter}) ||
          held[0] == (Key{0, KeyId::kOtherExtended}));
}

// Byte by byte, each new key is the next of the final keys: none is given
// early and taken back. A byte that leaves a sequence still waiting gives no
// key, unless it is an Esc that ends one sequence and starts the next.
void checkByteByByte(bool utf8, std::string_view bytes, const Keys& whole) {
  KeyDecoder decoder(utf8);
  Keys keys;
  for (const char c : bytes) {
    const bool pendingBefore = decoder.escapePending();
    const size_t before = keys.size();
    decoder.feed(std::string_view(&c, 1), keys);
    require(keys.size() <= before + 2 && keys.size() <= whole.size());
    require(std::equal(keys.begin() + static_cast<std::ptrdiff_t>(before), keys.end(),
                       whole.begin() + static_cast<std::ptrdiff_t>(before)));
    if (!decoder.escapePending()) continue;
    const bool startsAnew = static_cast<uint8_t>(c) == kEscape;
    require(keys.size() == before || (startsAnew && keys.size() == before + 1));
    require(startsAnew || pendingBefore);
    requireAtMostOneKeyHeldBack(decoder);
  }
  decoder.expire(keys);
  require(keys == whole);
}

void check(bool utf8, std::string_view bytes, const std::vector<size_t>& lengths) {
  const Keys whole = inOnePiece(utf8, bytes);
  require(whole.size() <= bytes.size());
  std::for_each(whole.begin(), whole.end(), requireWellFormed);
  require(inPieces(utf8, bytes, lengths) == whole);
  checkByteByByte(utf8, bytes, whole);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const size_t pieces = std::min<size_t>(data[0] & 0x0F, size - 1);
  const std::vector<size_t> lengths(data + 1, data + 1 + pieces);
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1 + pieces, size - 1 - pieces);
  check(true, bytes, lengths);
  check(false, bytes, lengths);
  return 0;
}
