/*
 * Runs readInputText over a table of byte strings and checks how each read ends: with text, with
 * text and a notice, or with a thrown errors::Refusal. With no encoding given, the cases expect
 * UTF-8 first, then Windows-1252 with a notice. A given encoding wins even where the bytes are
 * valid UTF-8.
 */
#include "tracks/input_text.h"

#include <gtest/gtest.h>

#include "errors/refusal.h"

namespace cdinsert::tracks {
namespace {

struct InputCase {
  std::string_view name;
  std::string bytes;
  std::optional<std::string> encoding;
  std::string text;  // the UTF-8 text, when it is read
  std::string notice;
  // When set, text and notice go unchecked, because the throw skips those comparisons.
  std::string refusal;  // else what is refused
};

TEST(InputText, ReadsUtf8OrTheGivenEncodingOrWindows1252) {
  // Byte positions in messages count from 1, so the \xE9 after "Caf" is byte 4. Inputs holding a
  // NUL pass their length, since a plain literal would end at the first one.
  const InputCase cases[] = {
      {"UTF-8 as it is", "Caf\xC3\xA9\r\n", {}, "Caf\xC3\xA9\r\n", "", ""},
      {"byte order mark dropped", "\xEF\xBB\xBFTITLE", {}, "TITLE", "", ""},
      {"empty", "", {}, "", "", ""},
      {"Windows-1252 when not UTF-8",
       "Caf\xE9 \x96 Live\x85",
       {},
       "Caf\xC3\xA9 \xE2\x80\x93 Live\xE2\x80\xA6",
       "d.cue: not UTF-8 (byte 4), read as Windows-1252; give --encoding NAME if it is another",
       ""},
      {"the encoding given", "\xC4\xE8\xE2", "ISO-8859-5", "\xD0\xA4\xD1\x88\xD1\x82", "", ""},
      {"UTF-16 with its mark",
       std::string("\xFF\xFE"
                   "A\0b\0",
                   6),
       "UTF-16", "Ab", "", ""},
      {"a UTF-8 file given as latin1", "Caf\xC3\xA9", "latin1", "Caf\xC3\x83\xC2\xA9", "", ""},
      {"neither",
       "Caf\xE9\x81",
       {},
       "",
       "",
       "d.cue: neither UTF-8 (byte 4) nor Windows-1252 (byte 5); give its encoding with "
       "--encoding NAME"},
      {"not in the encoding given", "ok\xFF", "UTF-8", "", "", "d.cue: not UTF-8 text (byte 3)"},
      {"an encoding iconv does not know", "a", "NO-SUCH\x1B", "", "",
       "--encoding NO-SUCH?: not an encoding iconv knows (iconv -l lists them)"},
      {"a NUL",
       std::string("a\rb\0c\n", 6),
       {},
       "",
       "",
       "d.cue: a NUL character on line 2; not a text file"},
  };
  for (const InputCase& c : cases) {
    try {
      const InputText input = readInputText(c.bytes, "d.cue", c.encoding);
      EXPECT_EQ(input.text, c.text) << c.name;
      EXPECT_EQ(input.notice, c.notice) << c.name;
      // Reached only when nothing was thrown, so a case expecting a refusal fails here.
      EXPECT_EQ("", c.refusal) << c.name;
    } catch (const errors::Refusal& refusal) {
      EXPECT_EQ(refusal.what(), c.refusal) << c.name;
    }
  }
}

}  // namespace
}  // namespace cdinsert::tracks
