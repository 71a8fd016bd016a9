#include "command_line/csv_records.h"

#include <gtest/gtest.h>

namespace cdinsert::command_line {
namespace {

using Fields = std::vector<std::string>;

struct RecordsCase {
  std::string_view name;
  std::string_view text;
  std::vector<Fields> records;
  std::vector<std::size_t> lines;
};

TEST(CsvRecords, SplitAsRfc4180Says) {
  const RecordsCase cases[] = {
      {"plain", "a,b,c\r\nd,e\n", {{"a", "b", "c"}, {"d", "e"}}, {1, 2}},
      {"no final line end", "a\nb", {{"a"}, {"b"}}, {1, 2}},
      {"empty fields", ",,\n", {{"", "", ""}}, {1}},
      {"quoted comma, quote and line end",
       "\"a,b\",\"say \"\"hi\"\"\",\"two\r\nlines\"\nnext\n",
       {{"a,b", "say \"hi\"", "two\r\nlines"}, {"next"}},
       {1, 3}},
      {"empty quoted field", "\"\"\n", {{""}}, {1}},
      {"empty lines are no records", "\n\na\r\n\r\nb\n\n", {{"a"}, {"b"}}, {3, 5}},
      {"spaces kept", " a , b \n", {{" a ", " b "}}, {1}},
      {"nothing", "", {}, {}},
  };
  for (const RecordsCase& c : cases) {
    const CsvReading reading = readCsv(c.text);
    EXPECT_EQ(reading.problem, "") << c.name;
    std::vector<Fields> records;
    std::vector<std::size_t> lines;
    for (const CsvRecord& record : reading.records) {
      records.push_back(record.fields);
      lines.push_back(record.line);
    }
    EXPECT_EQ(records, c.records) << c.name;
    EXPECT_EQ(lines, c.lines) << c.name;
  }
}

TEST(CsvRecords, NameTheLineOfAMalformedRecord) {
  const std::pair<std::string_view, std::string> cases[] = {
      {"a\nb\"c\n",
       "line 2: a quote inside an unquoted field (put the field in quotes, quotes doubled)"},
      {"ok\n\"open,\nstill open\n", "line 2: a quoted field is never closed"},
      {"\"x\"y,z\n", "line 1: text after the closing quote of a field"},
      {"\"a\nb\"c\n", "line 2: text after the closing quote of a field"},
  };
  for (const auto& [text, problem] : cases) {
    const CsvReading reading = readCsv(text);
    EXPECT_EQ(reading.problem, problem) << text;
    EXPECT_TRUE(reading.records.empty());
  }
}

}  // namespace
}  // namespace cdinsert::command_line
