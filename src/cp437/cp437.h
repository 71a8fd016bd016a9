#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

namespace cdinsert::cp437 {

// Code page 437, the IBM PC character set, as a terminal shows it.

// The Unicode character a byte is shown as: the graphic glyphs for 0x01-0x1F
// and 0x7F, a blank for byte 0.
char32_t cp437CodePoint(uint8_t byte);

// The same character encoded in UTF-8.
std::string_view cp437Utf8(uint8_t byte);

// What a terminal without UTF-8 shows instead: ASCII as it is, box drawing as
// '+', '-' or '|', anything else as '?'.
char cp437Ascii(uint8_t byte);

// The byte for a typed character: ASCII as itself, the rest of code page 437
// as 128 to 255; nothing for a character the code page lacks.
std::optional<uint8_t> cp437FromUnicode(char32_t codePoint);

}  // namespace cdinsert::cp437
