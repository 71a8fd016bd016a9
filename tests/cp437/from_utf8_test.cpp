/*
 * Checks the conversion of whole UTF-8 strings to code page bytes: one round trip over the
 * printable bytes, then a table of texts that must be refused. Each refusal is checked for its
 * kind, its code point and its place, counted both in characters and in bytes.
 */
#include "cp437/from_utf8.h"

#include <gtest/gtest.h>

#include "cp437/cp437.h"

namespace cdinsert::cp437 {
namespace {

TEST(Cp437FromUtf8, EveryPrintableByteComesBackFromItsGlyph) {
  std::string glyphs, bytes;
  for (int byte = 0x20; byte <= 0xFF; ++byte) {
    if (byte == 0x7F) continue;  // typed, U+2302 is not a key of the code page
    glyphs += cp437::cp437Utf8(static_cast<uint8_t>(byte));
    bytes += static_cast<char>(byte);
  }
  const cp437::Cp437Text text = cp437::cp437FromUtf8(glyphs);
  EXPECT_EQ(text.fault, cp437::Cp437Fault::kNone);
  EXPECT_EQ(text.bytes, bytes);
}

// Both positions count from 1, and byteOffset is that of the character's first byte: in "é€" the é
// takes two bytes, so the euro is character 2 at byte 3. codePoint is 0 for invalid UTF-8.
struct FaultCase {
  const char* name;
  std::string text;
  cp437::Cp437Fault fault;
  char32_t codePoint;
  std::size_t character;
  std::size_t byteOffset;
};

// GoogleTest finds this overload by the argument's namespace and prints the name in place of a
// dump of the struct.
void PrintTo(const FaultCase& c, std::ostream* out) {
  *out << c.name;
}

class Cp437FromUtf8Fault : public testing::TestWithParam<FaultCase> {};

TEST_P(Cp437FromUtf8Fault, NamesTheFirstCharacterWithoutAByte) {
  const FaultCase& c = GetParam();
  const cp437::Cp437Text text = cp437::cp437FromUtf8(c.text);
  EXPECT_EQ(text.fault, c.fault);
  EXPECT_EQ(text.codePoint, c.codePoint);
  EXPECT_EQ(text.character, c.character);
  EXPECT_EQ(text.byteOffset, c.byteOffset);
  // A fault discards what was already converted: "ab" before a bad character is not returned.
  EXPECT_EQ(text.bytes, "");
}

using enum cp437::Cp437Fault;
INSTANTIATE_TEST_SUITE_P(
    Cp437, Cp437FromUtf8Fault,
    testing::Values(FaultCase{"MissingAfterAccents", "é€", kNotInCodePage, 0x20AC, 2, 3},
                    FaultCase{"AboveTheBasicPlane", "ab\U0001F600", kNotInCodePage, 0x1F600, 3, 3},
                    FaultCase{"Tab", "a\tb", kControlCharacter, 0x09, 2, 2},
                    FaultCase{"Nul", std::string("x\0", 2), kControlCharacter, 0, 2, 2},
                    FaultCase{"Delete", "\x7f", kControlCharacter, 0x7F, 1, 1},
                    FaultCase{"C1Control", "a\xc2\x85", kControlCharacter, 0x85, 2, 2},
                    FaultCase{"LoneContinuation", "ab\x80", kInvalidUtf8, 0, 3, 3},
                    FaultCase{"Latin1Byte", "caf\xe9", kInvalidUtf8, 0, 4, 4},
                    FaultCase{"CutShort", "\xc3", kInvalidUtf8, 0, 1, 1},
                    FaultCase{"Overlong", "\xc0\xaf", kInvalidUtf8, 0, 1, 1},
                    FaultCase{"Surrogate", "\xed\xa0\x80", kInvalidUtf8, 0, 1, 1},
                    FaultCase{"BeyondUnicode", "\xf4\x90\x80\x80", kInvalidUtf8, 0, 1, 1}),
    [](const testing::TestParamInfo<FaultCase>& c) { return std::string(c.param.name); });

}  // namespace
}  // namespace cdinsert::cp437
