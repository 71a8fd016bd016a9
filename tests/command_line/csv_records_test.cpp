/*
 * Tests how CSV text is split into records and how a malformed record is reported. Tables of texts
 * run through recordsOf, which calls next until it gives false, and what was read is compared with
 * the expected records or their number. As next gives false both at the end of the text and at a
 * malformed record, the tests look at problem afterwards to tell the two apart.
 */
#include "command_line/csv_records.h"

#include <gtest/gtest.h>

namespace cdinsert::command_line {
namespace {

using Fields = std::vector<std::string>;

// What a reader that keeps three fields gives for each record.
struct Record {
  Fields fields;
  // Number, from 1, of the last field that is not empty, past the kept ones too: `a,,,d,,` gives 4
  // and `,,` gives 0.
  std::size_t filled;
  std::size_t line;
  bool operator==(const Record&) const = default;
};

void PrintTo(const Record& r, std::ostream* out) {
  *out << testing::PrintToString(r.fields) << " filled " << r.filled << " line " << r.line;
}

constexpr std::size_t kKept = 3;

// The records of `text`, up to its end or its malformed record.
std::vector<Record> recordsOf(CsvReader& reader) {
  std::vector<Record> records;
  for (CsvRecord record; reader.next(record);)
    records.push_back({record.fields, record.filled, record.line});
  return records;
}

struct RecordsCase {
  std::string_view name;
  std::string text;
  std::vector<Record> records;
};

TEST(CsvRecords, SplitAsRfc4180Says) {
  const RecordsCase cases[] = {
      {"plain", "a,b,c\r\nd,e\n", {{{"a", "b", "c"}, 3, 1}, {{"d", "e"}, 2, 2}}},
      {"no final line end", "a\nb", {{{"a"}, 1, 1}, {{"b"}, 1, 2}}},
      {"CR alone, in a quoted field too",
       "a,b\rc\r\r\"x\ry\",z\rend",
       {{{"a", "b"}, 2, 1}, {{"c"}, 1, 2}, {{"x\ry", "z"}, 2, 4}, {{"end"}, 1, 6}}},
      {"empty fields", ",,\n", {{{"", "", ""}, 0, 1}}},
      {"quoted comma, quote and line end",
       "\"a,b\",\"say \"\"hi\"\"\",\"two\r\nlines\"\nnext\n",
       {{{"a,b", "say \"hi\"", "two\r\nlines"}, 3, 1}, {{"next"}, 1, 3}}},
      {"empty quoted field", "\"\"\n", {{{""}, 0, 1}}},
      {"empty lines are no records", "\n\na\r\n\r\nb\n\n", {{{"a"}, 1, 3}, {{"b"}, 1, 5}}},
      {"spaces kept", " a , b \n", {{{" a ", " b "}, 2, 1}}},
      {"nothing", "", {}},
      {"fields past the kept ones counted, not kept",
       "a,,,d,,\n,,,,\"\",,\n",
       {{{"a", "", ""}, 4, 1}, {{"", "", ""}, 0, 2}}},
      {"a quoted field past the kept ones keeps its lines",
       "a,b,c,\"x\ny\",\"\"\"\"\nnext",
       {{{"a", "b", "c"}, 5, 1}, {{"next"}, 1, 3}}},
      {"a million commas are one record",
       std::string(1000000, ',') + "\nt\n",
       {{{"", "", ""}, 0, 1}, {{"t"}, 1, 2}}},
  };
  for (const RecordsCase& c : cases) {
    CsvReader reader(c.text, kKept);
    EXPECT_EQ(recordsOf(reader), c.records) << c.name;
    EXPECT_EQ(reader.problem(), CsvProblem{}) << c.name;
  }
}

struct MalformedCase {
  std::string_view text;
  std::size_t recordsBefore;  // read before the malformed one, which ends the reading
  CsvProblem problem;
};

const std::string kQuoteInside =
    "a quote inside an unquoted field (put the field in quotes, quotes doubled)";

TEST(CsvRecords, NameTheLineAndFieldOfAMalformedRecord) {
  const MalformedCase cases[] = {
      {"a\nb\"c\nd\n", 1, {2, 1, kQuoteInside}},
      {"ok\n\"open,\nstill open\n", 1, {2, 1, "a quoted field is never closed"}},
      {"ok\nx,\"open,\nstill open\n", 1, {2, 2, "a quoted field is never closed"}},
      {"\"x\"y,z\n", 0, {1, 1, "text after the closing quote of a field"}},
      {"\"a\nb\"c\n", 0, {2, 1, "text after the closing quote of a field"}},
      {"a,b,c,d\"\n", 0, {1, 4, kQuoteInside}},
  };
  for (const MalformedCase& c : cases) {
    CsvReader reader(c.text, kKept);
    EXPECT_EQ(recordsOf(reader).size(), c.recordsBefore) << c.text;
    EXPECT_EQ(reader.problem(), c.problem) << c.text;
    CsvRecord record;
    EXPECT_FALSE(reader.next(record)) << "the reading ends at the malformed record";
  }
}

}  // namespace
}  // namespace cdinsert::command_line
