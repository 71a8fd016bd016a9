#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace cdinsert::command_line {

// One record of a CSV file and the line it starts on, counting from 1.
struct CsvRecord {
  std::vector<std::string> fields;
  std::size_t line = 0;
};

struct CsvReading {
  std::vector<CsvRecord> records;
  std::string problem;  // what is malformed, e.g. "line 4: a quote inside an unquoted field"
};

// Splits RFC 4180 text into records: fields separated by commas, records by
// CR LF or LF, a field in double quotes may hold commas, line ends and
// doubled quotes. Empty lines are no records; the last record needs no line
// end. Stops at the first malformed record.
CsvReading readCsv(std::string_view text);

}  // namespace cdinsert::command_line
