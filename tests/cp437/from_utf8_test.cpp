#include "cp437/from_utf8.h"

#include <gtest/gtest.h>

#include "cp437/cp437.h"
#include "cp437/nearest_form.h"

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
  EXPECT_EQ(text.first.codePoint, c.codePoint);
  EXPECT_EQ(text.first.character, c.character);
  EXPECT_EQ(text.first.byteOffset, c.byteOffset);
  EXPECT_EQ(text.bytes, "");
}

using enum cp437::Cp437Fault;
INSTANTIATE_TEST_SUITE_P(
    Cp437, Cp437FromUtf8Fault,
    testing::Values(FaultCase{"MissingAfterAccents", "é日", kNotInCodePage, 0x65E5, 2, 3},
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

namespace cdinsert::cp437 {
namespace {

// The characters taggers and databases write, each as the printer shows it:
// in the code page as its byte, else as glibc's transliteration gives it.
TEST(NearestForms, GivesTheFormsOfTheCharactersTaggersWrite) {
  const struct {
    const char* character;
    std::optional<std::string> form;
  } cases[] = {
      {"\u2019", "'"},               // ’ right single quote, the apostrophe of Don’t
      {"\u2018", "'"},               // ‘
      {"\u201C", "\""},              // “
      {"\u201D", "\""},              // ”
      {"\u201E", ",,"},              // „ low double quote: two commas, not a quote
      {"\u2013", "-"},               // – en dash
      {"\u2014", "--"},              // — em dash: two hyphens
      {"\u2212", "-"},               // − minus sign
      {"\u2026", "..."},             // … ellipsis
      {"\u0161", "s"},               // š
      {"\u0142", "l"},               // ł
      {"\u0153", "oe"},              // œ
      {"\u0152", "OE"},              // Œ
      {"\u00F8", "o"},               // ø
      {"\u0151", "o"},               // ő: the letter, not the ö the code page has
      {"\u20AC", "EUR"},             // €
      {"\u00E9", "\x82"},            // é is in the code page
      {"\u65E5", std::nullopt},      // 日 CJK
      {"\U0001F600", std::nullopt},  // 😀 emoji
      {"\u0416", std::nullopt},      // Ж Cyrillic
      {"\u03C9", std::nullopt},      // ω, a Greek letter the code page lacks
      {"\u200B", std::nullopt},      // zero width space: nothing to print
  };
  for (const auto& c : cases) {
    const Cp437Text text = cp437FromUtf8(c.character);
    if (c.form) {
      EXPECT_EQ(text.fault, Cp437Fault::kNone) << c.character;
      EXPECT_EQ(text.bytes, *c.form) << c.character;
    } else {
      EXPECT_EQ(text.fault, Cp437Fault::kNotInCodePage) << c.character;
      EXPECT_EQ(text.missingCount, 1u) << c.character;
    }
  }
}

// A text counts what it printed as nearest forms, with the first three
// different ones, and finds every character that has none.
TEST(NearestForms, AreCountedAndEveryCharacterWithoutOneIsFound) {
  const Cp437Text printed = cp437FromUtf8("Don\u2019t \u2013 Can\u2019t\u2026 \u2014 \u0161");
  EXPECT_EQ(printed.fault, Cp437Fault::kNone);
  EXPECT_EQ(printed.bytes, "Don't - Can't... -- s");
  EXPECT_EQ(printed.nearestCount, 6u);
  ASSERT_EQ(printed.nearestExamples.size(), 3u);
  EXPECT_EQ(printed.nearestExamples[0].codePoint, 0x2019u);
  EXPECT_EQ(printed.nearestExamples[1].codePoint, 0x2013u);
  EXPECT_EQ(printed.nearestExamples[2].codePoint, 0x2026u);
  EXPECT_EQ(printed.nearestExamples[2].form, "...");

  const Cp437Text refused = cp437FromUtf8("\u65E5\u2019\U0001F600");
  EXPECT_EQ(refused.fault, Cp437Fault::kNotInCodePage);
  EXPECT_EQ(refused.bytes, "");
  ASSERT_EQ(refused.missing.size(), 2u);
  EXPECT_EQ(refused.missing[0].codePoint, 0x65E5u);
  EXPECT_EQ(refused.missing[1].codePoint, 0x1F600u);
  EXPECT_EQ(refused.missing[1].character, 3u);
  EXPECT_EQ(refused.missing[1].byteOffset, 7u);

  std::string many;
  for (int i = 0; i < 1000; ++i) many += "\u65E5";
  const Cp437Text bounded = cp437FromUtf8(many);
  EXPECT_EQ(bounded.missingCount, 1000u);
  EXPECT_EQ(bounded.missing.size(), Cp437Text::kMissingKept);
}

}  // namespace
}  // namespace cdinsert::cp437
