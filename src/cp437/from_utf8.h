#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace cdinsert::cp437 {

// A UTF-8 text made code page 437 bytes, character by character as typed
// keys become them (cp437FromUnicode). A character the code page lacks is
// printed as its nearest form where it has one (NearestForms). Invalid
// UTF-8 and a control character end the conversion at once; characters
// with neither a byte nor a nearest form are all found, and the text has
// no bytes.
enum class Cp437Fault { kNone, kInvalidUtf8, kControlCharacter, kNotInCodePage };

// One character of the text, where it stands.
struct TextCharacter {
  char32_t codePoint = 0;      // (not for invalid UTF-8)
  std::size_t character = 0;   // counting characters from 1
  std::size_t byteOffset = 0;  // counting bytes from 1
};

// A character printed as its nearest form.
struct NearestFormShown {
  char32_t codePoint = 0;
  std::string character;  // as the text has it, in UTF-8
  std::string form;       // code page 437 bytes
};

struct Cp437Text {
  // The most characters without a form that are kept, and the most
  // different nearest forms: a text of millions of them needs no more room.
  static constexpr std::size_t kMissingKept = 10;
  static constexpr std::size_t kExamplesKept = 3;

  std::string bytes;  // the whole text, when there is no fault
  Cp437Fault fault = Cp437Fault::kNone;
  TextCharacter first;                            // the first character at fault
  std::vector<TextCharacter> missing;             // the first ones without byte or form
  std::size_t missingCount = 0;                   // all of them
  std::size_t nearestCount = 0;                   // the characters printed as a nearest form
  std::vector<NearestFormShown> nearestExamples;  // the first different ones
};

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
// The control characters are U+0000 to U+001F, U+007F and U+0080 to U+009F.
Cp437Text cp437FromUtf8(std::string_view text);

}  // namespace cdinsert::cp437
