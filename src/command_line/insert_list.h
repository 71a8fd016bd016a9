#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "command_line/arguments.h"
#include "command_line/csv_records.h"
#include "command_line/insert_text.h"

namespace cdinsert::command_line {

// The inserts a command line asks for, read one at a time and each checked
// as it is read: the insert, in the run's print quality, or its refusal
// (errors::Refusal, one line without the program's name), after which the
// reading goes on with the next; none after the last. A run makes two
// readings of the same inserts, one to check them all and one to print
// them, so that they are never all held at once.
class InsertReading {
 public:
  // A reading of one insert checked already: --title and --line, or --tracks.
  InsertReading(Insert only, PrintQuality quality);
  // One insert per record of CSV text: title, line1 to line58. A first
  // record of `title` and `lineN` names in any order and letter case is a
  // header, and the columns are taken by those names (a name given twice,
  // or a field past the names that the header names, is refused); empty
  // fields at the end of a record do not count; a byte order mark at the
  // start is skipped. A file whose fields are separated by semicolons or
  // tabs is one refusal; a malformed record is the last of the reading, and
  // a text without inserts is refused too. `source` names the file in
  // messages; `text` must outlive the reading. With `front`, each insert
  // has its front card too, its title the record's unless `front` gives one.
  InsertReading(std::string_view text, std::string_view source, PrintQuality quality,
                std::optional<FrontRequest> front = std::nullopt);

  std::optional<Insert> next();

 private:
  std::optional<Insert> nextInsert();
  Insert checkRecord();
  void mapColumns();
  Insert checkMapped();
  void checkEnding();
  [[noreturn]] void refuse(const std::string& what) const;

  std::optional<Insert> only_;
  PrintQuality quality_;
  std::optional<FrontRequest> front_;
  bool isCsv_ = false;
  CsvReader csv_;
  std::string name_;
  std::string separatorProblem_;
  CsvRecord record_;
  std::vector<std::size_t> columns_;  // the header's: each column's field; empty without one
  std::size_t records_ = 0;
  std::size_t inserts_ = 0;
  bool ended_ = false;
};

// The one insert of --title and --line, checked (refused as checkInsert
// refuses); with --front, its front card too, the spine title's unless
// --front-title gives one.
Insert optionInsert(const InsertOptions& options);

// What --front asks of each insert's front card; nothing without --front.
std::optional<FrontRequest> frontRequest(const InsertOptions& options);

// The problems of a reading: the first ones in full, the rest only counted,
// so that a file of bad records needs no more room than a good one.
class Problems {
 public:
  static constexpr std::size_t kShown = 10;

  Problems() = default;
  explicit Problems(std::string problem) { add(std::move(problem)); }
  void add(std::string problem);
  bool empty() const { return shown_.empty(); }
  const std::vector<std::string>& shown() const { return shown_; }
  std::size_t notShown() const { return notShown_; }

 private:
  std::vector<std::string> shown_;
  std::size_t notShown_ = 0;
};

// Every insert of a reading checked: how many there are, or the problems,
// and then nothing may be printed. This is where the refusals of a reading
// are caught.
struct InsertCount {
  std::size_t inserts = 0;
  Problems problems;
};
InsertCount checkInserts(InsertReading read);

}  // namespace cdinsert::command_line
