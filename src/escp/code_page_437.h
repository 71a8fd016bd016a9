#pragma once
#include <cstdint>

namespace cdinsert::escp {

// The Unicode character a byte prints as with the PC character table (code
// page 437). Bytes below 0x80 are ASCII; the control bytes among them never
// print, and come back unchanged.
char32_t unicodeOf(uint8_t byte);

}  // namespace cdinsert::escp
