/*
 * Tests how option texts and CSV files become inserts in code page 437, and how bad input is
 * named. The helpers build an InsertReading and readAll drains it: next gives an insert, throws a
 * Refusal for a problem, or gives nothing at the end. Inserts and refusal texts are gathered in
 * two lists, so a test can check that good records survive beside bad ones. The messages are
 * compared word for word, with their record, line, column and byte numbers. The last test does the
 * same through checkInserts, which gives a count and a limited list of problems.
 */
#include "command_line/insert_list.h"

#include <gtest/gtest.h>

#include "command_line/insert_texts.h"

namespace cdinsert::command_line {
namespace {

// A reading read through: the good inserts and the problems, in order.
struct Read {
  std::vector<InsertText> inserts;
  std::vector<std::string> problems;
};

Read readAll(InsertReading read) {
  Read all;
  // A refusal does not leave the loop: next is called again and goes on with the following record.
  // The loop ends only when next gives nothing, so a reading must come to that even after a
  // malformed record or a refused header.
  for (;;) {
    try {
      std::optional<Insert> insert = read.next();
      if (!insert) return all;
      all.inserts.push_back(textsOf(*insert));
    } catch (const errors::Refusal& refusal) {
      all.problems.push_back(refusal.what());
    }
  }
}

Read insertsFromOptions(const InsertOptions& options) {
  // optionInsert can refuse a text before there is a reading for readAll to drain, so the refusal
  // is caught here too and given the same shape: no inserts, one problem.
  try {
    return readAll(InsertReading(optionInsert(options), PrintQuality::kNearLetterQuality));
  } catch (const errors::Refusal& refusal) {
    return {{}, {refusal.what()}};
  }
}

Read insertsFromCsv(std::string_view text) {
  return readAll(InsertReading(text, "f.csv", PrintQuality::kNearLetterQuality));
}

InsertOptions withTexts(std::string title, std::vector<std::string> lines) {
  // Whatever is not set here keeps its default, so no front card is asked for until a test sets
  // front.
  InsertOptions options;
  options.title = std::move(title);
  options.lines = std::move(lines);
  return options;
}

TEST(InsertList, OptionTextsBecomeCodePage437) {
  const Read list = insertsFromOptions(withTexts("Café ½", {"Größe", ""}));
  ASSERT_EQ(list.problems, std::vector<std::string>{});
  ASSERT_EQ(list.inserts.size(), 1u);
  EXPECT_EQ(list.inserts[0].title, "Caf\x82 \xab");
  // é is \x82 and ½ is \xab in code page 437. Below, the literal is split after \xe1 because the e
  // that follows is a hexadecimal digit and would be taken into the escape. The empty last line is
  // kept, unlike empty fields at the end of a CSV record.
  EXPECT_EQ(list.inserts[0].lines, (std::vector<std::string>{"Gr\x94\xe1"
                                                             "e",
                                                             ""}));
}

TEST(InsertList, TheLimitsCountBytesInCodePage437AndAnEmptyTitleIsAllowed) {
  // 42 + 2 characters make 44 bytes in code page 437, just at the limit; a count of the UTF-8
  // bytes would refuse this title.
  const std::string title44 = std::string(42, 'x') + "éé";  // 46 bytes of UTF-8
  const std::string line22 = std::string(21, 'y') + "ñ";
  const Read list = insertsFromOptions(withTexts(title44, {line22}));
  ASSERT_EQ(list.problems, std::vector<std::string>{});
  EXPECT_EQ(list.inserts[0].title.size(), 44u);
  std::vector<std::string> most(29, "z");
  most.back() = std::string(43, 'w') + "ñ";
  const Read full = insertsFromOptions(withTexts("t", most));
  ASSERT_EQ(full.problems, std::vector<std::string>{}) << "29 lines, the last of 44 bytes";
  EXPECT_EQ(full.inserts[0].lines.size(), 29u);
  const Read twoColumns = insertsFromOptions(withTexts("t", std::vector<std::string>(58, "z")));
  ASSERT_EQ(twoColumns.problems, std::vector<std::string>{}) << "58 lines, in two columns";
  EXPECT_EQ(twoColumns.inserts[0].lines.size(), 58u);
  EXPECT_EQ(insertsFromOptions(withTexts("", {})).problems, std::vector<std::string>{});
}

struct ProblemCase {
  std::string_view name;
  InsertOptions options;
  std::string problem;
};

TEST(InsertList, ABadOptionTextIsNamedWithItsFault) {
  // Bad characters are counted in characters, invalid UTF-8 in bytes: 日 is character 5 of `Mix
  // 日5`, and the stray byte is byte 4 of `caf\xe9`. In the case of 30 lines of 27 bytes, each line
  // takes two rows, 60 in all, and the empty 29th row of each of the two columns brings the sum to
  // 62.
  const ProblemCase cases[] = {
      {"title too long", withTexts(std::string(45, 't'), {}),
       "--title: 45 bytes in code page 437, 44 at most"},
      {"line too long", withTexts("t", {"ok", std::string(44, 'l') + "é"}),
       "--line 2: 45 bytes in code page 437, 44 at most"},
      {"59th line", withTexts("t", std::vector<std::string>(59, "x")),
       "--line 59: an insert has at most 58 lines"},
      // Lines over 26 bytes take two rows each in two columns, which
      // never split: each column's 29th row stays empty.
      {"more than two columns hold",
       withTexts("t", std::vector<std::string>(30, std::string(27, 'w'))),
       "62 rows for 30 lines; a card holds 58"},
      {"lacking character", withTexts("Mix 日5", {}),
       "--title: character 5 '日' (U+65E5) is not in code page 437 and has no nearest form"},
      {"invisible character by number only", withTexts("a\u202eb", {}),
       "--title: character 2 (U+202E) is not in code page 437 and has no nearest form"},
      {"control character", withTexts("t", {"a\tb"}),
       "--line 1: character 2 (U+0009) is a control character"},
      {"invalid UTF-8", withTexts("caf\xe9", {}), "--title: invalid UTF-8 at byte 4"},
  };
  for (const ProblemCase& c : cases) {
    const Read list = insertsFromOptions(c.options);
    EXPECT_EQ(list.problems, std::vector<std::string>{c.problem}) << c.name;
    EXPECT_TRUE(list.inserts.empty()) << c.name;
  }
}

TEST(InsertList, AFrontCardTakesTheSpineTitleUnlessTheOptionsGiveItsTexts) {
  struct Case {
    const char* what;
    std::optional<std::string> frontTitle, frontPerformer;
    std::string title, performer;
  };
  // The longest texts are 56 bytes after conversion: 55 + 1 for the title, though its é takes two
  // bytes in UTF-8.
  const Case cases[] = {
      {"the spine title", {}, {}, "Caf\x82", ""},
      {"both given", "Doolittle", "Pixies", "Doolittle", "Pixies"},
      {"the longest texts", std::string(55, 'x') + "é", std::string(56, 'p'),
       std::string(55, 'x') + "\x82", std::string(56, 'p')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    InsertOptions options = withTexts("Café", {"a"});
    options.front = true;
    options.frontTitle = c.frontTitle;
    options.frontPerformer = c.frontPerformer;
    EXPECT_EQ(optionInsert(options).front, (FrontText{c.title, c.performer}));
  }
  EXPECT_EQ(optionInsert(withTexts("t", {})).front, std::nullopt) << "no --front, no front card";
  // The request gives a performer but no title, so the performer is shared and each card's title
  // comes from its own record.
  InsertReading csv("One,a\nTwo\n", "f.csv", PrintQuality::kDraft, FrontRequest{{}, "Pixies"});
  EXPECT_EQ(csv.next()->front, (FrontText{"One", "Pixies"}));
  EXPECT_EQ(csv.next()->front, (FrontText{"Two", "Pixies"})) << "each record its own";
  EXPECT_EQ(csv.next(), std::nullopt);
}

TEST(InsertList, AFrontTextThatCannotBePrintedIsNamed) {
  struct Case {
    std::optional<std::string> frontTitle, frontPerformer;
    std::string problem;
  };
  // An empty problem means the texts must be accepted. 55 letters and é are 56 bytes in code page
  // 437 and pass; one letter more makes 57 and is refused.
  const Case cases[] = {
      {std::string(57, 't'), {}, "--front-title: 57 bytes in code page 437, 56 at most"},
      {{}, std::string(55, 'p') + "é", ""},
      {{}, std::string(56, 'p') + "é", "--front-performer: 57 bytes in code page 437, 56 at most"},
      {{},
       "Björk \xE2\x98\x83",
       "--front-performer: character 7 '\xE2\x98\x83' (U+2603) is not in code page 437 and has no "
       "nearest form"},
      {"a\tb", {}, "--front-title: character 2 (U+0009) is a control character"},
  };
  for (const Case& c : cases) {
    InsertOptions options = withTexts("t", {});
    options.front = true;
    options.frontTitle = c.frontTitle;
    options.frontPerformer = c.frontPerformer;
    const Read list = insertsFromOptions(options);
    EXPECT_EQ(list.problems,
              c.problem.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.problem});
  }
}

TEST(InsertList, CsvRecordsAfterAnOptionalHeader) {
  // The byte order mark must be dropped before the header is looked for, or the first name would
  // not be `title`. Empty fields at the end of a record add no lines, even past the columns the
  // header names: `,only line,,,` has five fields and gives an empty title and one line.
  const Read list = insertsFromCsv(
      "\xEF\xBB\xBFtitle,line1,line2\r\n"
      "Summer Mix,Side A,Side B\r\n"
      "\"Live, at last\",,\r\n"
      ",only line,,,\r\n");
  ASSERT_EQ(list.problems, std::vector<std::string>{});
  ASSERT_EQ(list.inserts.size(), 3u);
  EXPECT_EQ(list.inserts[0].title, "Summer Mix");
  EXPECT_EQ(list.inserts[0].lines, (std::vector<std::string>{"Side A", "Side B"}));
  EXPECT_EQ(list.inserts[1].title, "Live, at last");
  EXPECT_EQ(list.inserts[1].lines, std::vector<std::string>{});
  EXPECT_EQ(list.inserts[2].title, "");
  EXPECT_EQ(list.inserts[2].lines, std::vector<std::string>{"only line"});

  const Read noHeader = insertsFromCsv("title,line 2\n");
  ASSERT_EQ(noHeader.inserts.size(), 1u) << "not every field a name: a record";
  EXPECT_EQ(noHeader.inserts[0].title, "title");
  const Read late = insertsFromCsv("a\ntitle,line1\n");
  ASSERT_EQ(late.inserts.size(), 2u) << "a header is the first record only";
}

// A header as spreadsheets write one: the names in any letter case, as
// many lines as the inserts have, up to 58.
TEST(InsertList, AHeaderIsTitleAndLineNamesInAnyCase) {
  std::string wide = "TITLE";
  for (int k = 1; k <= 58; ++k) wide += ",Line" + std::to_string(k);
  const std::string rest = "Mix,a,b\n";
  for (const std::string& header :
       std::vector<std::string>{"Title,Line1,Line2", "title", "tItLe,LINE1", wide}) {
    // `Mix,a,b` has more fields than the headers `title` and `tItLe,LINE1` name, and is still
    // accepted.
    const Read list = insertsFromCsv(header + "\r\n" + rest);
    ASSERT_EQ(list.inserts.size(), 1u) << header;
    EXPECT_EQ(list.inserts[0].title, "Mix") << header;
  }
}

// A header in another order, or naming some lines only, puts each column
// where its name says; a name given twice ends the reading.
TEST(InsertList, AHeaderTakesTheColumnsByName) {
  // A line that no column fills is left empty if a later one is filled: `title,line2` with `Mix,b`
  // gives an empty line and then b. In the line9 case the empty line9 adds nothing, and the
  // unnamed fourth column becomes line3; after `line2,title`, an unnamed third column is refused
  // instead. line59 is past the 58 lines, so it is no column name and that first record is an
  // insert.
  const struct {
    std::string csv;
    std::vector<InsertText> inserts;
    std::vector<std::string> problems;
  } cases[] = {
      {"title,line2,line1\nMix,b,a\n", {{"Mix", {"a", "b"}}}, {}},
      {"LINE1,Title\ra,Mix\r", {{"Mix", {"a"}}}, {}},
      {"title,line2\nMix,b\n", {{"Mix", {"", "b"}}}, {}},
      {"title,line9,line2\nMix,,b,c\n", {{"Mix", {"", "b", "c"}}}, {}},
      {"line2,title\nb,Mix,c\n",
       {},
       {"f.csv: record 1 (line 2), column 3: a column its header does not name"}},
      {"title,line1,line2,line3,line3\nMix,a,b,c,d\n",
       {},
       {"f.csv: its header (line 1) names line3 twice"}},
      {"title,line59\nMix,a\n", {{"title", {"line59"}}, {"Mix", {"a"}}}, {}},
  };
  for (const auto& c : cases) {
    const Read list = insertsFromCsv(c.csv);
    EXPECT_EQ(list.problems, c.problems) << c.csv;
    // This has to be an ASSERT: the loop below indexes both lists by the expected size.
    ASSERT_EQ(list.inserts.size(), c.inserts.size()) << c.csv;
    for (std::size_t i = 0; i < c.inserts.size(); ++i) {
      EXPECT_EQ(list.inserts[i].title, c.inserts[i].title) << c.csv;
      EXPECT_EQ(list.inserts[i].lines, c.inserts[i].lines) << c.csv;
    }
  }
}

// 58 lines in 59 columns; a 60th column that is not empty is refused with
// the limit.
TEST(InsertList, ARecordHoldsUpTo58Lines) {
  std::string record = "t";
  for (int k = 1; k <= 58; ++k) record += "," + std::to_string(k);
  const Read most = insertsFromCsv(record + "\n");
  ASSERT_EQ(most.problems, std::vector<std::string>{});
  EXPECT_EQ(most.inserts[0].lines.size(), 58u);
  EXPECT_EQ(most.inserts[0].lines.back(), "58");
  EXPECT_EQ(insertsFromCsv(record + ",59\n").problems,
            std::vector<std::string>{
                "f.csv: record 1 (line 1), column 60: an insert has at most 58 lines"});
}

// What a spreadsheet writes in many locales: named, with how to mend it.
TEST(InsertList, AFileSeparatedBySemicolonsOrTabsIsRefusedAsSuch) {
  const std::string semicolons =
      "f.csv: its fields are separated by semicolons, not commas; save the file as CSV with "
      "commas";
  const std::string tabs =
      "f.csv: its fields are separated by tabs, not commas; save the file as CSV with commas";
  struct Case {
    std::string text;
    std::vector<std::string> problems;
  };
  // Just one problem is expected for each text. Read with commas, the second text would be
  // malformed at the semicolon after its closing quote, so the refusal of the separator must come
  // in place of that error.
  const Case cases[] = {
      {"Title;Line1;Line2\r\nSummer Mix;Side A;Side B\r\n", {semicolons}},
      {"\"Love; Hate\";a\n\nB;\"x\ny\"\n", {semicolons}},
      {"title\tline1\nMix\tA\n", {tabs}},
      {"Love; Hate\n", {semicolons}},
  };
  for (const Case& c : cases) EXPECT_EQ(insertsFromCsv(c.text).problems, c.problems) << c.text;
  // One record without a semicolon, or a comma anywhere: a file of commas.
  EXPECT_EQ(insertsFromCsv("Love; Hate\nSummer\n").inserts.size(), 2u);
  EXPECT_EQ(insertsFromCsv("a;b,c\nd;e\n").inserts.size(), 2u);
}

TEST(InsertList, InvalidUtf8InAFileSaysHowToMendIt) {
  // The advice on --encoding belongs to files; the same fault in an option text is reported
  // without it.
  EXPECT_EQ(insertsFromCsv("caf\xe9,ok\n").problems,
            std::vector<std::string>{"f.csv: record 1 (line 1), title: invalid UTF-8 at byte 4; "
                                     "give the file's encoding with --encoding NAME"});
}

TEST(InsertList, EveryBadRecordIsNamed) {
  // The title and 59 commas put the x in column 60, one past the title and 58 lines. The longer
  // record further down has 3 + 1000 commas, which puts its x in column 1004.
  const std::string fiftyNineLines = "t" + std::string(59, ',') + "x\n";
  const Read list = insertsFromCsv(
      "title,line1,line2\n"
      "good,a,b\n"
      "\"two\nlines\",x\n" +
      fiftyNineLines + "ok,\"" + std::string(45, 'z') + "\"\n" + "t,,," + std::string(1000, ',') +
      "x\n" + "\xe9" + fiftyNineLines);
  EXPECT_EQ(list.problems,
            (std::vector<std::string>{
                "f.csv: record 2 (line 3), title: character 4 (U+000A) is a control character",
                "f.csv: record 3 (line 5), column 60: an insert has at most 58 lines",
                "f.csv: record 4 (line 6), line1: 45 bytes in code page 437, 44 at most",
                "f.csv: record 5 (line 7), column 1004: an insert has at most 58 lines",
                "f.csv: record 6 (line 8), column 60: an insert has at most 58 lines"}));
  EXPECT_EQ(list.inserts.size(), 1u);
}

TEST(InsertList, AMalformedRecordEndsTheReadingAndAnEmptyFileIsAProblem) {
  EXPECT_EQ(
      insertsFromCsv("a\n\"b\n").problems,
      std::vector<std::string>{"f.csv: record 2 (line 2), title: a quoted field is never closed"});
  // A bad character spoils only its own record, so record 2 is still reached; its broken quoting
  // ends the reading, and `never read` gives neither an insert nor a problem.
  EXPECT_EQ(insertsFromCsv("\x01\n\"b\"c\nnever read\n").problems,
            (std::vector<std::string>{
                "f.csv: record 1 (line 1), title: character 1 (U+0001) is a control character",
                "f.csv: record 2 (line 2), title: text after the closing quote of a field"}));
  EXPECT_EQ(insertsFromCsv("title,line1\nok\nMix,Side \"A\"\n").problems,
            std::vector<std::string>{"f.csv: record 2 (line 3), line1: a quote inside an unquoted "
                                     "field (put the field in quotes, quotes doubled)"});
  // A header and an empty line hold no record, so the file counts as empty. The message starts
  // with the source name given to the reading.
  EXPECT_EQ(readAll(InsertReading("title,line1,line2\n\n", "standard input", PrintQuality::kDraft))
                .problems,
            std::vector<std::string>{"standard input: no inserts in it"});
}

// A check keeps the first problems and counts the rest, so that a file of
// bad records takes no more room than a good one.
TEST(InsertList, ACheckCountsTheInsertsOrKeepsTheFirstProblems) {
  std::string csv = "good\n";
  // The tab is here as a control character. The first record, `good`, has none, which keeps the
  // file from being refused as separated by tabs.
  for (int i = 1; i <= 25; ++i) csv += "\t" + std::to_string(i) + "\n";
  const InsertCount bad = checkInserts(InsertReading(csv, "f.csv", PrintQuality::kDraft));
  ASSERT_EQ(bad.problems.shown().size(), Problems::kShown);
  // Record 1 is good, so the ten problems kept are those of records 2 to 11, and 25 - 10 = 15 are
  // only counted.
  EXPECT_EQ(bad.problems.shown().back(),
            "f.csv: record 11 (line 11), title: character 1 (U+0009) is a control character");
  EXPECT_EQ(bad.problems.notShown(), 15u);

  const InsertCount good =
      checkInserts(InsertReading("title,line1,line2\na\nb\n\nc\n", "f.csv", PrintQuality::kDraft));
  EXPECT_TRUE(good.problems.empty());
  // Five lines, but the header and the empty line are not inserts.
  EXPECT_EQ(good.inserts, 3u);
}

}  // namespace
}  // namespace cdinsert::command_line
