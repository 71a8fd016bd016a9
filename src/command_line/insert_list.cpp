#include "command_line/insert_list.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <optional>
#include <utility>

#include "errors/refusal.h"
#include "files/input_file.h"
#include "os/message_text.h"

namespace cdinsert::command_line {

namespace {

using files::kByteOrderMark;
using files::kNameShown;

// An insert's columns, and one more that is named as a 59th line when it,
// or any column after it, is not empty.
constexpr std::size_t kColumnsKept = kMostLines + 2;

// The fields of a record that count: up to the last that is not empty, and
// the title always.
void dropTrailingEmpties(CsvRecord& record) {
  record.fields.resize(std::clamp<std::size_t>(record.filled, 1, record.fields.size()));
}

bool sameLetters(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) ==
           std::tolower(static_cast<unsigned char>(y));
  });
}

// The name of CSV column `field` (from 1) in messages: title, line1 to
// line58, then the column's number.
std::string columnName(std::size_t field) {
  if (field == 1) return "title";
  if (field <= kMostLines + 1) return "line" + std::to_string(field - 1);
  return "column " + std::to_string(field);
}

// The insert's field a header's name stands for (0 the title, k line k), or
// nothing for a name that is none of them.
std::optional<std::size_t> headerSlot(std::string_view name) {
  if (sameLetters(name, "title")) return 0;
  if (name.size() < 5 || !sameLetters(name.substr(0, 4), "line") || name[4] == '0') return {};
  std::size_t line = 0;
  for (const char c : name.substr(4)) {
    if (c < '0' || c > '9' || line > kMostLines) return {};
    line = line * 10 + static_cast<std::size_t>(c - '0');
  }
  if (line > kMostLines) return {};
  return line;
}

// A record of title and lineN names in any order is a header: the field of
// each of its columns.
std::optional<std::vector<std::size_t>> headerColumns(const std::vector<std::string>& fields) {
  std::vector<std::size_t> columns;
  for (const std::string& field : fields) {
    const std::optional<std::size_t> slot = headerSlot(field);
    if (!slot) return {};
    columns.push_back(*slot);
  }
  return columns;
}

// The first name a header gives twice, or "".
std::string nameGivenTwice(const std::vector<std::size_t>& columns) {
  std::vector<bool> seen(kMostLines + 1, false);
  for (const std::size_t slot : columns) {
    if (seen[slot]) return slot == 0 ? "title" : "line" + std::to_string(slot);
    seen[slot] = true;
  }
  return "";
}

// What a spreadsheet writes for CSV in many locales: every record holds a
// semicolon (or a tab) outside quotes, and none a comma. The separator's
// name, or "" for text that is not so.
std::string_view foreignSeparator(std::string_view text) {
  bool quoted = false, lineHeld = false, semicolons = true, tabs = true;
  bool semicolon = false, tab = false;
  std::size_t records = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    const char c = i < text.size() ? text[i] : '\n';
    if (c == '"') quoted = !quoted;
    if (quoted) continue;
    if (c == ',') return "";
    if (c == '\n' || c == '\r') {
      if (lineHeld) {
        ++records;
        semicolons = semicolons && semicolon;
        tabs = tabs && tab;
      }
      lineHeld = semicolon = tab = false;
      continue;
    }
    lineHeld = true;
    semicolon = semicolon || c == ';';
    tab = tab || c == '\t';
  }
  if (records == 0) return "";
  if (semicolons) return "semicolons";
  if (tabs) return "tabs";
  return "";
}

}  // namespace

InsertReading::InsertReading(Insert only, PrintQuality quality)
    : only_(std::move(only)), quality_(quality), csv_("", 0) {}

InsertReading::InsertReading(std::string_view text, std::string_view source, PrintQuality quality,
                             std::optional<FrontRequest> front)
    : quality_(quality),
      front_(std::move(front)),
      isCsv_(true),
      csv_(text.starts_with(kByteOrderMark) ? text.substr(kByteOrderMark.size()) : text,
           kColumnsKept),
      name_(os::printable(source, kNameShown)) {
  if (const std::string_view separator = foreignSeparator(text); !separator.empty())
    separatorProblem_ = "its fields are separated by " + std::string(separator) +
                        ", not commas; save the file as CSV with commas";
}

std::optional<Insert> InsertReading::next() {
  std::optional<Insert> insert = nextInsert();
  if (insert) insert->quality = quality_;
  return insert;
}

std::optional<Insert> InsertReading::nextInsert() {
  if (!isCsv_) return std::exchange(only_, std::nullopt);
  if (!separatorProblem_.empty() && !ended_) {
    ended_ = true;
    refuse(separatorProblem_);
  }
  while (!ended_ && csv_.next(record_)) {
    dropTrailingEmpties(record_);
    const bool first = records_++ == 0;
    std::optional<std::vector<std::size_t>> header;
    if (first) header = headerColumns(record_.fields);
    if (!header) return checkRecord();
    if (const std::string twice = nameGivenTwice(*header); !twice.empty()) {
      ended_ = true;
      refuse("its header (line " + std::to_string(record_.line) + ") names " + twice + " twice");
    }
    columns_ = std::move(*header);
  }
  checkEnding();
  return std::nullopt;
}

void InsertReading::refuse(const std::string& what) const {
  throw errors::Refusal(name_ + ": " + what);
}

// The record's fields where its header puts them: the title, then the
// lines in order. A column past the header's names is as without a header
// (column k holds line k - 1), unless the header names that field, which
// is refused.
void InsertReading::mapColumns() {
  if (columns_.empty()) return;
  std::vector<bool> named(kColumnsKept, false);
  for (const std::size_t slot : columns_) named[slot] = true;
  // Up to the last field that is not empty, as a record without a header.
  std::size_t size = record_.fields.size() > columns_.size() ? record_.fields.size() : 1;
  for (std::size_t i = 0; i < std::min(record_.fields.size(), columns_.size()); ++i)
    if (!record_.fields[i].empty()) size = std::max(size, columns_[i] + 1);
  std::vector<std::string> fields(size);
  for (std::size_t i = 0; i < record_.fields.size(); ++i) {
    const bool past = i >= columns_.size();
    if (past && named[i] && !record_.fields[i].empty())
      throw errors::Refusal("column " + std::to_string(i + 1) +
                            ": a column its header does not name");
    if (!record_.fields[i].empty()) fields[past ? i : columns_[i]] = std::move(record_.fields[i]);
  }
  record_.fields = std::move(fields);
}

// The record just read, checked as an insert.
Insert InsertReading::checkRecord() {
  ++inserts_;
  try {
    mapColumns();
    return checkMapped();
  } catch (const errors::Refusal& refusal) {
    refuse("record " + std::to_string(inserts_) + " (line " + std::to_string(record_.line) + "), " +
           refusal.what());
  }
}

// The record's fields, in their places, checked as an insert.
Insert InsertReading::checkMapped() {
  // An empty first column past the lines is not at fault: the last column
  // that is not empty is.
  const bool emptyPast = record_.fields.size() == kColumnsKept && record_.fields.back().empty();
  const FieldNames names{"title", "line", columnName(emptyPast ? record_.filled : kColumnsKept),
                         kSaveAsUtf8};
  // Moved, not copied: a field may be most of the file.
  const std::vector<std::string> lines(std::make_move_iterator(record_.fields.begin() + 1),
                                       std::make_move_iterator(record_.fields.end()));
  Insert insert = checkInsert(record_.fields.front(), lines, names);
  if (front_) insert.front = checkFront(record_.fields.front(), "", *front_);
  return insert;
}

// Once, after the last record: the problem of the text as a whole, if any.
void InsertReading::checkEnding() {
  if (ended_) return;
  ended_ = true;
  if (const CsvProblem& malformed = csv_.problem(); malformed.line != 0)
    refuse("record " + std::to_string(inserts_ + 1) + " (line " + std::to_string(malformed.line) +
           "), " + columnName(malformed.field) + ": " + malformed.what);
  if (inserts_ == 0) refuse("no inserts in it");
}

Insert optionInsert(const InsertOptions& options) {
  Insert insert =
      checkInsert(options.title.value_or(""), options.lines,
                  {"--title", "--line ", "--line " + std::to_string(kMostLines + 1), ""});
  if (const std::optional<FrontRequest> front = frontRequest(options))
    insert.front = checkFront(options.title.value_or(""), "", *front);
  return insert;
}

std::optional<FrontRequest> frontRequest(const InsertOptions& options) {
  if (!options.front) return std::nullopt;
  return FrontRequest{options.frontTitle, options.frontPerformer};
}

void Problems::add(std::string problem) {
  if (shown_.size() < kShown) {
    shown_.push_back(std::move(problem));
  } else {
    ++notShown_;
  }
}

InsertCount checkInserts(InsertReading read) {
  InsertCount count;
  for (;;) {
    try {
      if (!read.next()) return count;
      ++count.inserts;
    } catch (const errors::Refusal& refusal) {
      count.problems.add(refusal.what());
    }
  }
}

}  // namespace cdinsert::command_line
