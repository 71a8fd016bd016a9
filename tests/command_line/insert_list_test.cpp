#include "command_line/insert_list.h"

#include <gtest/gtest.h>

namespace cdinsert::command_line {
namespace {

InsertOptions withTexts(std::string title, std::vector<std::string> lines) {
  InsertOptions options;
  options.title = std::move(title);
  options.lines = std::move(lines);
  return options;
}

TEST(InsertList, OptionTextsBecomeCodePage437) {
  const InsertList list = insertsFromOptions(withTexts("Café ½", {"Größe", ""}));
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
  const InsertList list = insertsFromOptions(withTexts(title44, {line22}));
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
    const InsertList list = insertsFromOptions(c.options);
    EXPECT_EQ(list.problems, std::vector<std::string>{c.problem}) << c.name;
    EXPECT_TRUE(list.inserts.empty()) << c.name;
  }
}

TEST(InsertList, CsvRecordsAfterAnOptionalHeader) {
  const InsertList list = insertsFromCsv(
      "\xEF\xBB\xBFtitle,line1,line2\r\n"
      "Summer Mix,Side A,Side B\r\n"
      "\"Live, at last\",,\r\n"
      ",only line,,,\r\n",
      "mixes.csv");
  ASSERT_EQ(list.problems, std::vector<std::string>{});
  ASSERT_EQ(list.inserts.size(), 3u);
  EXPECT_EQ(list.inserts[0].title, "Summer Mix");
  EXPECT_EQ(list.inserts[0].lines, (std::vector<std::string>{"Side A", "Side B"}));
  EXPECT_EQ(list.inserts[1].title, "Live, at last");
  EXPECT_EQ(list.inserts[1].lines, std::vector<std::string>{});
  EXPECT_EQ(list.inserts[2].title, "");
  EXPECT_EQ(list.inserts[2].lines, std::vector<std::string>{"only line"});

  const InsertList noHeader = insertsFromCsv("title,line1\n", "f.csv");
  ASSERT_EQ(noHeader.inserts.size(), 1u) << "not exactly the header: a record";
  EXPECT_EQ(noHeader.inserts[0].title, "title");
}

TEST(InsertList, EveryBadRecordIsNamedAndNothingIsKept) {
  const InsertList list = insertsFromCsv(
      "title,line1,line2\n"
      "good,a,b\n"
      "\"two\nlines\",x\n"
      "t,a,b,c\n"
      "ok,\"" +
          std::string(23, 'z') + "\"\n",
      "f.csv");
  EXPECT_EQ(list.problems,
            (std::vector<std::string>{
                "f.csv: record 2 (line 3), title: character 4 (U+000A) is a control character",
                "f.csv: record 3 (line 5), column 4: a third line; an insert has at most two",
                "f.csv: record 4 (line 6), line1: 23 bytes in code page 437, 22 at most"}));
  EXPECT_TRUE(list.inserts.empty());
}

TEST(InsertList, AMalformedOrEmptyFileIsOneProblem) {
  EXPECT_EQ(insertsFromCsv("a\n\"b\n", "f.csv").problems,
            std::vector<std::string>{"f.csv: line 2: a quoted field is never closed"});
  EXPECT_EQ(insertsFromCsv("title,line1,line2\n\n", "standard input").problems,
            std::vector<std::string>{"standard input: no inserts in it"});
}

}  // namespace
}  // namespace cdinsert::command_line
