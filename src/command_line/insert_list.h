#pragma once
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "command_line/arguments.h"
#include "command_line/insert_text.h"

namespace cdinsert::command_line {

// The inserts a command line asks for, read one at a time and each checked
// as it is read: the insert or its problem (one line, without the program's
// name); none after the last. A run reads them twice, once to check them all
// and once to print them, so that they are never all held at once.
using InsertReading = std::function<std::optional<InsertCheck>()>;

// The one insert of --title and --line; `options` must outlive the reading.
InsertReading optionInsert(const InsertOptions& options);

// One insert per record of CSV text: title, line1, line2. A first record of
// exactly those names is a header; empty fields at the end of a record do
// not count; a byte order mark at the start is skipped. A malformed record
// is the last problem of the reading, and a text without inserts is a
// problem too. `source` names the file in messages; `text` must outlive the
// reading.
InsertReading csvInserts(std::string_view text, std::string_view source);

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
// and then nothing may be printed.
struct InsertCount {
  std::size_t inserts = 0;
  Problems problems;
};
InsertCount checkInserts(InsertReading read);

// The whole of a file, "-" for standard input; a problem when it cannot be
// read or is larger than an insert list can sensibly be (16 MiB).
struct FileText {
  std::string text;
  std::string problem;
};
FileText readWholeFile(const std::string& path);

}  // namespace cdinsert::command_line
