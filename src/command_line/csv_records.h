#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace cdinsert::command_line {

// One record of a CSV file, as far as its reader keeps it.
struct CsvRecord {
  std::vector<std::string> fields;  // the first fields, at most as many as the reader keeps
  std::size_t filled = 0;           // the fields up to the last that is not empty, kept or not
  std::size_t line = 0;             // the line the record starts on, counting from 1
};

// What makes a record malformed, and where.
struct CsvProblem {
  std::size_t line = 0;   // the line of the fault, counting from 1; 0 when there is none
  std::size_t field = 0;  // the field of its record at fault, counting from 1
  std::string what;       // e.g. "a quoted field is never closed"
  bool operator==(const CsvProblem&) const = default;
};

// Reads RFC 4180 text one record at a time: fields separated by commas,
// records by CR LF, LF or CR alone, a field in double quotes may hold commas, line
// ends and doubled quotes. Empty lines are no records; the last record needs
// no line end. A record keeps its first `kept` fields; the rest are read and
// counted but not kept, so a record of a million commas takes no more room
// than one of `kept` fields. The first malformed record ends the reading.
// The text must outlive the reader.
class CsvReader {
 public:
  CsvReader(std::string_view text, std::size_t kept) : text_(text), kept_(kept) {}

  // Reads the next record into `record`; false at the end of the text or at
  // a malformed record.
  bool next(CsvRecord& record);
  // What is malformed, if anything (its `line` is 0 when nothing is).
  const CsvProblem& problem() const { return problem_; }

 private:
  bool atLineEnd() const;
  void skipLineEnd();
  bool failed() const { return problem_.line != 0; }
  void fail(std::size_t line, std::string_view what);
  void readRecord(CsvRecord& record);
  bool plainField(std::string* into);
  bool quotedField(std::string* into);

  std::string_view text_;
  std::size_t kept_;
  std::size_t at_ = 0;
  std::size_t line_ = 1;
  std::size_t field_ = 0;  // the field being read
  CsvProblem problem_;
};

}  // namespace cdinsert::command_line
