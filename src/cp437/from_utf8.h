#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace cdinsert::cp437 {

// A UTF-8 text made code page 437 bytes, character by character as typed
// keys become them (cp437FromUnicode), with the first character that has no
// byte: invalid UTF-8, a control character, or one the code page lacks.
enum class Cp437Fault { kNone, kInvalidUtf8, kControlCharacter, kNotInCodePage };

struct Cp437Text {
  std::string bytes;  // the whole text, when there is no fault
  Cp437Fault fault = Cp437Fault::kNone;
  char32_t codePoint = 0;      // the character at fault (not for invalid UTF-8)
  std::size_t character = 0;   // its place, counting characters from 1
  std::size_t byteOffset = 0;  // its place, counting bytes from 1
};

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
// The control characters are U+0000 to U+001F, U+007F and U+0080 to U+009F.
Cp437Text cp437FromUtf8(std::string_view text);

}  // namespace cdinsert::cp437
