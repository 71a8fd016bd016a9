#include "support/byte_diff.h"
#include "support/insert_stream.h"
#include "support/program_run.h"

namespace cdinsert::test {
namespace {

struct KeyCase {
  const char* name;
  bool inTitle;                       // the title editor, else cover line 1
  std::string keys;                   // as the terminal sends them, without the closing Enter
  std::string bytes;                  // what the field holds: code page 437
  std::string shown;                  // the field on the screen, from its first column
  std::vector<std::string> env = {};  // over the UTF-8 locale of every run
};

void PrintTo(const KeyCase& c, std::ostream* out) {
  *out << c.name;
}

class FieldKeys : public testing::TestWithParam<KeyCase> {};

TEST_P(FieldKeys, GiveTheFieldItsBytesOnScreenAndOnPaper) {
  const KeyCase& c = GetParam();
  std::string title = c.inTitle ? c.bytes : "T";
  std::string line = c.inTitle ? "x" : c.bytes;
  ProgramRun run(c.env);
  PtySession& t = run.terminal;
  ASSERT_TRUE(run.answerQuality("n"));
  ASSERT_TRUE(run.waitForTitleEditor());
  t.type(c.inTitle ? c.keys : "T");
  int row = c.inTitle ? 6 : 12;
  int column = c.inTitle ? 3 : 12;
  if (c.inTitle) {
    ASSERT_TRUE(t.waitForText(6, "  " + c.shown));
  }
  t.type("\r");
  ASSERT_TRUE(run.answerCount("1"));
  ASSERT_TRUE(run.waitForCoverLine(1));
  t.type(c.inTitle ? "x" : c.keys);
  if (!c.inTitle) {
    ASSERT_TRUE(t.waitForText(12, "Line 1     " + c.shown));
  }
  EXPECT_EQ(t.text(row, column, static_cast<int>(c.bytes.size())), c.shown);
  t.type("\r");
  ASSERT_TRUE(run.waitForWorking(13, 29));
  EXPECT_TRUE(run.endsCleanly());
  EXPECT_TRUE(sameBytes(expectedInsert("n", title, {line}).bytes, run.printer.bytes()));
}

INSTANTIATE_TEST_SUITE_P(
    Keys, FieldKeys,
    testing::Values(
        KeyCase{"ArrowAddsByteZero", false, "A\x1b[DB", std::string("A\0B", 3), "A B"},
        KeyCase{"FunctionKeyAddsByteZero", false, "A\x1b[15~B", std::string("A\0B", 3), "A B"},
        KeyCase{"TabAndCtrlCChangeNothing", false,
                "A\tB\x03"
                "C",
                "ABC", "ABC"},
        KeyCase{"AccentedLetterIsItsCodePageByte", false, "caf\xc3\xa9", "caf\x82", "café"},
        // A server's C locale (no LANG): the user's terminal still speaks UTF-8.
        KeyCase{"CLocaleReadsAndDrawsUtf8",
                false,
                "caf\xc3\xa9 \xe2\x94\x80",
                "caf\x82 \xc4",
                "café ─",
                {"LANG=C"}},
        KeyCase{"PosixLocaleReadsAndDrawsUtf8",
                true,
                "\xc2\xbd\xc3\xbc",
                "\xab\x81",
                "½ü",
                {"LANG=POSIX"}},
        KeyCase{"CharacterOutsideTheCodePageIsIgnored", false,
                "A\xe2\x82\xac"
                "B",
                "AB", "AB"},
        KeyCase{"DeleteErases", false,
                "ABX\x7f"
                "C",
                "ABC", "ABC"},
        KeyCase{"CtrlNClears", false,
                "XYZ\x0e"
                "AB",
                "AB", "AB"},
        KeyCase{"ArrowInTheTitle", true, "A\x1b[CB", std::string("A\0B", 3), "A B"},
        KeyCase{"EditingKeysInTheTitle", true, "TX\x7f\tI\x03\x0eN\x7fNO", "NO", "NO"},
        // What a terminal answers or reports is no key: a colour answer, a
        // paste between its markers, mouse reports.
        KeyCase{"TerminalAnswersInTheTitle", true,
                "\x1b]11;rgb:0000/0000/0000\x07T\x1b[200~it\x1b[201~\x1b[<0;5;6M\x1b[<0;5;6ml"
                "\x1b[M !!e\x1bP1$r0m\x1b\\",
                "Title", "Title"},
        KeyCase{"TerminalAnswersInACoverLine", false,
                "A\x1b]10;rgb:ffff/ffff/ffff\x1b\\\x1b[200~B\x1b[201~\x1b_x\x1b\\C", "ABC", "ABC"}),
    CaseName());

// The 23rd byte of a cover line: the message beside it, the line emptied, and
// typing goes on in the same editor.
TEST(Keys, TwentyThirdByteOfACoverLineIsTooLong) {
  ProgramRun run;
  PtySession& t = run.terminal;
  ASSERT_TRUE(run.answerQuality("n"));
  ASSERT_TRUE(run.enterTitle("T"));
  ASSERT_TRUE(run.answerCount("1"));
  ASSERT_TRUE(run.waitForCoverLine(1));
  std::string full(22, 'a');
  t.type(full);
  ASSERT_TRUE(t.waitForText(12, "Line 1     " + full));
  t.type("b");
  ASSERT_TRUE(t.waitUntil([](const PtySession& s) { return s.cursor().column == 12; },
                          "the cursor back at column 12"));
  EXPECT_EQ(t.text(12, 35, 15), " Line too long.");
  EXPECT_EQ(t.text(12, 12, 23), std::string(23, ' '));
  EXPECT_EQ(t.cursor().row, 12);
  t.type("OK");
  ASSERT_TRUE(t.waitForText(12, "Line 1     OK"));
  EXPECT_EQ(t.text(12, 35, 15), " Line too long.");
  t.type("\r");
  ASSERT_TRUE(run.waitForWorking(13, 29));
  EXPECT_TRUE(run.endsCleanly());
  EXPECT_TRUE(sameBytes(expectedInsert("n", "T", {"OK"}).bytes, run.printer.bytes()));
}

// Row 6 holds 78 bytes of a title, columns 3 to 80, and the console's wrap
// takes the cursor to row 7; a longer title shows its last 77 bytes with the
// cursor after them, and erasing back to 78 shows the whole title again.
TEST(Keys, TitleOfSeventyEightBytesIsDrawnWhole) {
  ProgramRun run;
  PtySession& t = run.terminal;
  std::string title;
  for (int i = 0; i < 78; ++i) title += static_cast<char>('A' + i % 26);
  ASSERT_TRUE(run.answerQuality("n"));
  ASSERT_TRUE(run.typeTitle(title));
  EXPECT_EQ(t.cursor().row, 7);
  EXPECT_EQ(t.cursor().column, 1);

  t.type("z");
  ASSERT_TRUE(t.waitForText(6, "  " + title.substr(2) + "z"));
  EXPECT_EQ(t.row(6).size(), 79u);
  EXPECT_EQ(t.cursor().row, 6);
  EXPECT_EQ(t.cursor().column, 80);
  t.type("\x7f");
  ASSERT_TRUE(t.waitForText(6, "  " + title));
  EXPECT_EQ(t.cursor().row, 7);
  EXPECT_EQ(t.cursor().column, 1);
  t.type("\x7f");
  ASSERT_TRUE(
      t.waitUntil([&](const PtySession& s) { return s.row(6) == "  " + title.substr(0, 77); },
                  "the title of 77 bytes"));
  EXPECT_EQ(t.cursor().row, 6);
  EXPECT_EQ(t.cursor().column, 80);
}

}  // namespace
}  // namespace cdinsert::test
