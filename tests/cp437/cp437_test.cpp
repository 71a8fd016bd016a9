#include "cp437/cp437.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <set>
#include <string>

namespace cdinsert::cp437 {
namespace {

// The C library's own code page 437 converter, as a second opinion on the
// letters, symbols and box drawing (it takes 0x01-0x1F and 0x7F as controls).
std::string libcUtf8(uint8_t byte) {
  iconv_t converter = iconv_open("UTF-8", "IBM437");
  // The text matches no glyph, so a library without this converter fails the comparisons instead
  // of passing unnoticed.
  if (converter == reinterpret_cast<iconv_t>(-1)) return "(no converter)";
  char in = static_cast<char>(byte);
  char out[8] = {};
  char* inPtr = &in;
  char* outPtr = out;
  std::size_t inLeft = 1, outLeft = sizeof out;
  iconv(converter, &inPtr, &inLeft, &outPtr, &outLeft);
  iconv_close(converter);
  // iconv lowers outLeft by what it writes, so the difference is the length of the UTF-8 sequence;
  // a byte it cannot convert gives an empty string.
  return std::string(out, sizeof out - outLeft);
}

TEST(Cp437, PrintableBytesMatchTheLibraryConverter) {
  for (int byte = 0x20; byte <= 0xFF; ++byte) {
    if (byte == 0x7F) continue;
    EXPECT_EQ(cp437::cp437Utf8(static_cast<uint8_t>(byte)), libcUtf8(static_cast<uint8_t>(byte)))
        << "byte 0x" << std::hex << byte;
  }
}

TEST(Cp437, ControlBytesShowTheirGraphicGlyphs) {
  const struct {
    uint8_t byte;
    std::string_view glyph;
  } cases[] = {
      {0x00, " "}, {0x01, "☺"}, {0x02, "☻"}, {0x03, "♥"}, {0x07, "•"}, {0x08, "◘"}, {0x0A, "◙"},
      {0x0D, "♪"}, {0x0F, "☼"}, {0x10, "►"}, {0x13, "‼"}, {0x14, "¶"}, {0x15, "§"}, {0x16, "▬"},
      {0x17, "↨"}, {0x1B, "←"}, {0x1C, "∟"}, {0x1F, "▼"}, {0x7F, "⌂"},
  };
  for (const auto& c : cases) EXPECT_EQ(cp437::cp437Utf8(c.byte), c.glyph) << int{c.byte};
}

TEST(Cp437, EveryByteButZeroHasItsOwnCharacter) {
  // Zero is left out since it shows as a space, the character of 0x20. insert reports false for a
  // character already seen.
  std::set<char32_t> seen;
  for (int byte = 1; byte <= 0xFF; ++byte)
    EXPECT_TRUE(seen.insert(cp437::cp437CodePoint(static_cast<uint8_t>(byte))).second) << byte;
}

TEST(Cp437, TypedCharactersMapBackToTheirBytes) {
  for (int byte = 0x80; byte <= 0xFF; ++byte) {
    const auto mapped = cp437::cp437FromUnicode(cp437::cp437CodePoint(static_cast<uint8_t>(byte)));
    ASSERT_TRUE(mapped.has_value()) << byte;
    EXPECT_EQ(*mapped, byte);
  }
  // Below 0x80 the value itself is the byte: U+0001 gives 0x01, though that byte shows U+263A,
  // which has no byte of its own.
  for (char32_t c = 0; c < 0x80; ++c)
    EXPECT_EQ(cp437::cp437FromUnicode(c), static_cast<uint8_t>(c));
}

TEST(Cp437, CharactersTheCodePageLacksHaveNoByte) {
  // The euro, a control glyph of the low half, a letter beyond Latin-1, an
  // emoji, and values outside Unicode.
  for (const char32_t c :
       {U'\u20AC', U'\u263A', U'\u0100', U'\U0001F600', char32_t{0x110000}, char32_t{0xFFFFFFFF}})
    EXPECT_FALSE(cp437::cp437FromUnicode(c).has_value()) << static_cast<uint32_t>(c);
}

TEST(Cp437, AsciiStandIns) {
  const struct {
    uint8_t byte;
    char standIn;
  } cases[] = {
      {'A', 'A'},  {' ', ' '},  {'~', '~'},  {0x00, ' '}, {0x01, '?'}, {0x7F, '?'},
      {0x82, '?'}, {0xE1, '?'}, {0xB0, '?'}, {0xDB, '?'}, {0xC4, '-'}, {0xCD, '-'},
      {0xB3, '|'}, {0xBA, '|'}, {0xDA, '+'}, {0xC5, '+'}, {0xCE, '+'}, {0xBC, '+'},
  };
  for (const auto& c : cases) EXPECT_EQ(cp437::cp437Ascii(c.byte), c.standIn) << int{c.byte};
  for (int byte = 0; byte <= 0xFF; ++byte) {
    const char standIn = cp437::cp437Ascii(static_cast<uint8_t>(byte));
    // Where char is signed, the lower bound also rejects bytes of 0x80 and up, which would be
    // negative.
    EXPECT_TRUE(standIn >= 0x20 && standIn < 0x7F) << byte;
  }
}

}  // namespace
}  // namespace cdinsert::cp437
