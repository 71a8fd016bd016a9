/*
 * Words error numbers, durations, counts and outside text for use in messages; nothing here keeps
 * state. For outside text, printable() walks the bytes, lets utf8Length() find where each valid
 * character ends and isControl() pick those to replace.
 */
#include "os/message_text.h"

#include <algorithm>
#include <system_error>

namespace cdinsert::os {

std::string errorText(int error) {
  return std::generic_category().message(error);
}

// Only whole seconds are worded as seconds: 1500 gives "1500 ms", 1000 "1 second", 0 "0 seconds".
std::string durationText(std::chrono::milliseconds duration) {
  const auto ms = duration.count();
  if (ms % 1000 != 0) return std::to_string(ms) + " ms";
  const auto seconds = ms / 1000;
  return std::to_string(seconds) + (seconds == 1 ? " second" : " seconds");
}

// Adds a plain "s" for any count but 1, 0 included, so the noun must form its plural that way.
std::string counted(std::size_t count, std::string_view noun) {
  return std::to_string(count) + " " + std::string(noun) + (count == 1 ? "" : "s");
}

namespace {

// The length of the valid UTF-8 character at the start of `text` (strict:
// no overlong forms, no surrogates, nothing above U+10FFFF), or 0.
std::size_t utf8Length(std::string_view text) {
  // Bytes are compared as unsigned, since char may be signed and 0xC2 would then be negative. The
  // text must not be empty.
  const auto at = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = at(0);
  if (lead < 0x80) return 1;
  const std::size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                             : lead >= 0xE0 && lead <= 0xEF ? 3
                             : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                            : 0;
  if (length == 0 || text.size() < length) return 0;
  // The second byte's range rules out overlong forms, surrogates and
  // anything past U+10FFFF.
  const unsigned char low = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
  const unsigned char high = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
  // ED A0 80 would be the surrogate U+D800: after ED the second byte may reach only 9F, so A0 is
  // refused.
  if (at(1) < low || at(1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i)
    if ((at(i) & 0xC0) != 0x80) return 0;
  return length;
}

bool isControl(std::string_view character) {
  const auto lead = static_cast<unsigned char>(character[0]);
  if (character.size() == 1) return lead < 0x20 || lead == 0x7F;
  // U+0080 to U+009F: C2 80 to C2 9F.
  return lead == 0xC2 && static_cast<unsigned char>(character[1]) <= 0x9F;
}

}  // namespace

// The limit counts bytes, and the result never exceeds it, as a replacement is no longer than what
// it replaces.
std::string printable(std::string_view text, std::size_t limit) {
  std::string result;
  result.reserve(std::min(text.size(), limit));
  for (std::size_t at = 0; at < text.size() && at < limit;) {
    const std::size_t length = utf8Length(text.substr(at));
    if (length == 0) {
      result += '?';
      // Moves on by a single byte, so that a valid character right after a bad one is still found.
      ++at;
      continue;
    }
    // A character is not cut in half: with three bytes taken and a limit of 4, a two-byte one is
    // left out.
    if (at + length > limit) break;
    const std::string_view character = text.substr(at, length);
    if (isControl(character)) {
      result += '?';
    } else {
      result += character;
    }
    at += length;
  }
  return result;
}

}  // namespace cdinsert::os
