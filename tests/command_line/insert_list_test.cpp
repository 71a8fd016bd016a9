#include "command_line/insert_list.h"

#include <gtest/gtest.h>

namespace cdinsert::command_line {
namespace {

// A reading read through: the good inserts and the problems, in order.
struct Read {
  std::vector<InsertText> inserts;
  std::vector<std::string> problems;
};

Read readAll(InsertReading read) {
  Read all;
  while (std::optional<InsertCheck> check = read()) {
    if (check->problem.empty()) {
      all.inserts.push_back(std::move(check->insert));
    } else {
      all.problems.push_back(std::move(check->problem));
    }
  }
  return all;
}

Read insertsFromOptions(const InsertOptions& options) {
  return readAll(optionInsert(options));
}

Read insertsFromCsv(std::string_view text) {
  return readAll(csvInserts(text, "f.csv"));
}

InsertOptions withTexts(std::string title, std::vector<std::string> lines) {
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
  EXPECT_EQ(list.inserts[0].lines, (std::vector<std::string>{"Gr\x94\xe1"
                                                             "e",
                                                             ""}));
}

TEST(InsertList, TheLimitsCountBytesInCodePage437AndAnEmptyTitleIsAllowed) {
  const std::string title44 = std::string(42, 'x') + "éé";  // 46 bytes of UTF-8
  const std::string line22 = std::string(21, 'y') + "ñ";
  const Read list = insertsFromOptions(withTexts(title44, {line22}));
  ASSERT_EQ(list.problems, std::vector<std::string>{});
  EXPECT_EQ(list.inserts[0].title.size(), 44u);
  EXPECT_EQ(insertsFromOptions(withTexts("", {})).problems, std::vector<std::string>{});
}

struct ProblemCase {
  std::string_view name;
  InsertOptions options;
  std::string problem;
};

TEST(InsertList, ABadOptionTextIsNamedWithItsFault) {
  const ProblemCase cases[] = {
      {"title too long", withTexts(std::string(45, 't'), {}),
       "--title: 45 bytes in code page 437, 44 at most"},
      {"line too long", withTexts("t", {"ok", std::string(22, 'l') + "é"}),
       "--line 2: 23 bytes in code page 437, 22 at most"},
      {"third line", withTexts("t", {"1", "2", "3"}),
       "--line 3: a third line; an insert has at most two"},
      {"lacking character", withTexts("Mix №5", {}),
       "--title: character 5 '№' (U+2116) is not in code page 437"},
      {"invisible character by number only", withTexts("a\u202eb", {}),
       "--title: character 2 (U+202E) is not in code page 437"},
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

TEST(InsertList, CsvRecordsAfterAnOptionalHeader) {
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

  const Read noHeader = insertsFromCsv("title,line1\n");
  ASSERT_EQ(noHeader.inserts.size(), 1u) << "not exactly the header: a record";
  EXPECT_EQ(noHeader.inserts[0].title, "title");
}

TEST(InsertList, EveryBadRecordIsNamed) {
  const Read list = insertsFromCsv(
      "title,line1,line2\n"
      "good,a,b\n"
      "\"two\nlines\",x\n"
      "t,a,b,c\n"
      "ok,\"" +
      std::string(23, 'z') + "\"\n" + "t,,," + std::string(1000, ',') + "x\n" + "\xe9,a,b,c\n");
  EXPECT_EQ(list.problems,
            (std::vector<std::string>{
                "f.csv: record 2 (line 3), title: character 4 (U+000A) is a control character",
                "f.csv: record 3 (line 5), column 4: a third line; an insert has at most two",
                "f.csv: record 4 (line 6), line1: 23 bytes in code page 437, 22 at most",
                "f.csv: record 5 (line 7), column 1004: a third line; an insert has at most two",
                "f.csv: record 6 (line 8), column 4: a third line; an insert has at most two"}));
  EXPECT_EQ(list.inserts.size(), 1u);
}

TEST(InsertList, AMalformedRecordEndsTheReadingAndAnEmptyFileIsAProblem) {
  EXPECT_EQ(insertsFromCsv("a\n\"b\n").problems,
            std::vector<std::string>{"f.csv: line 2: a quoted field is never closed"});
  EXPECT_EQ(insertsFromCsv("\x01\n\"b\"c\nnever read\n").problems,
            (std::vector<std::string>{
                "f.csv: record 1 (line 1), title: character 1 (U+0001) is a control character",
                "f.csv: line 2: text after the closing quote of a field"}));
  EXPECT_EQ(readAll(csvInserts("title,line1,line2\n\n", "standard input")).problems,
            std::vector<std::string>{"standard input: no inserts in it"});
}

// A check keeps the first problems and counts the rest, so that a file of
// bad records takes no more room than a good one.
TEST(InsertList, ACheckCountsTheInsertsOrKeepsTheFirstProblems) {
  std::string csv = "good\n";
  for (int i = 1; i <= 25; ++i) csv += "\t" + std::to_string(i) + "\n";
  const InsertCount bad = checkInserts(csvInserts(csv, "f.csv"));
  ASSERT_EQ(bad.problems.shown().size(), Problems::kShown);
  EXPECT_EQ(bad.problems.shown().back(),
            "f.csv: record 11 (line 11), title: character 1 (U+0009) is a control character");
  EXPECT_EQ(bad.problems.notShown(), 15u);

  const InsertCount good = checkInserts(csvInserts("title,line1,line2\na\nb\n\nc\n", "f.csv"));
  EXPECT_TRUE(good.problems.empty());
  EXPECT_EQ(good.inserts, 3u);
}

}  // namespace
}  // namespace cdinsert::command_line
