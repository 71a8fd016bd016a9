/*
 * Decodes one character at a time, looks up its byte, and only then tries a nearest form. The
 * decoder moves the shared position only on success, and the main loop uses the old and new
 * positions to cut out the character as it was typed. A character without byte or form is noted
 * and the loop goes on, while bad UTF-8 or a control character ends it.
 */
#include "cp437/from_utf8.h"

#include <algorithm>
#include <cstdint>
#include <optional>

#include "cp437/cp437.h"
#include "cp437/nearest_form.h"

namespace cdinsert::cp437 {

namespace {

constexpr char32_t kLastCodePoint = 0x10FFFF;

bool isContinuation(uint8_t byte) {
  return (byte & 0xC0) == 0x80;
}

bool isControl(char32_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

// The character at `at`, moving `at` past it; nothing for invalid UTF-8.
std::optional<char32_t> nextCharacter(std::string_view text, std::size_t& at) {
  // The caller must make sure that `at` is inside the text.
  const auto lead = static_cast<uint8_t>(text[at]);
  std::size_t length;
  // The smallest value that needs this many bytes; anything below it is an overlong form.
  char32_t least;
  char32_t value;
  if (lead < 0x80) {
    ++at;
    return lead;
  } else if ((lead & 0xE0) == 0xC0) {
    length = 2, least = 0x80, value = lead & 0x1Fu;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, least = 0x800, value = lead & 0x0Fu;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, least = 0x10000, value = lead & 0x07u;
  } else {
    return std::nullopt;
  }
  // Checked before the loop, so a sequence cut off at the end of the text is never read past it.
  if (text.size() - at < length) return std::nullopt;
  for (std::size_t i = 1; i < length; ++i) {
    const auto byte = static_cast<uint8_t>(text[at + i]);
    if (!isContinuation(byte)) return std::nullopt;
    // Each further byte adds six bits: C3 A9 starts as 3, then 3 * 64 + 41 = 233, which is é.
    value = (value << 6) | (byte & 0x3Fu);
  }
  // C0 80 decodes to 0, below the least value 0x80, and is refused here.
  if (value < least || value > kLastCodePoint || (value >= 0xD800 && value <= 0xDFFF))
    return std::nullopt;
  at += length;
  return value;
}

// Notes a character printed as its nearest form.
void noteNearest(Cp437Text& result, char32_t c, std::string_view character,
                 const std::string& form) {
  ++result.nearestCount;
  auto& examples = result.nearestExamples;
  if (examples.size() < Cp437Text::kExamplesKept &&
      std::none_of(examples.begin(), examples.end(),
                   [c](const NearestFormShown& shown) { return shown.codePoint == c; }))
    examples.push_back({c, std::string(character), form});
}

void noteMissing(Cp437Text& result, const TextCharacter& missing) {
  // Only the first missing character sets the fault and `first`; later ones are counted.
  if (result.missingCount++ == 0) {
    result.fault = Cp437Fault::kNotInCodePage;
    result.first = missing;
  }
  if (result.missing.size() < Cp437Text::kMissingKept) result.missing.push_back(missing);
}

}  // namespace

Cp437Text cp437FromUtf8(std::string_view text) {
  Cp437Text result;
  result.bytes.reserve(text.size());  // at most a byte a character, and room at once
  std::optional<NearestForms> forms;  // opened for the first character the table lacks
  std::size_t at = 0;
  for (std::size_t character = 1; at < text.size(); ++character) {
    const std::size_t start = at;
    const std::optional<char32_t> c = nextCharacter(text, at);
    if (c && !isControl(*c)) {
      if (const std::optional<uint8_t> byte = cp437FromUnicode(*c)) {
        result.bytes += static_cast<char>(*byte);
        continue;
      }
      if (!forms) forms.emplace();
      if (const std::optional<std::string> form = forms->of(*c)) {
        result.bytes += *form;
        noteNearest(result, *c, text.substr(start, at - start), *form);
      } else {
        noteMissing(result, {*c, character, start + 1});
      }
      continue;
    }
    // This replaces the fault and `first` of an earlier missing character, whose entry stays in
    // `missing`.
    result.fault = !c ? Cp437Fault::kInvalidUtf8 : Cp437Fault::kControlCharacter;
    // After é, which takes two bytes, a control character is character 2 at byte 3.
    result.first = {c.value_or(0), character, start + 1};
    break;
  }
  if (result.fault != Cp437Fault::kNone) result.bytes.clear();
  return result;
}

}  // namespace cdinsert::cp437
