#include "command_line/insert_list.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <utility>

#include "errors/refusal.h"
#include "files/input_file.h"
#include "os/message_text.h"

namespace cdinsert::command_line {

namespace {

using files::kByteOrderMark;
using files::kNameShown;

// An insert's columns, and one more that is named as a 30th line when it,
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
// line29, then the column's number.
std::string columnName(std::size_t field) {
  if (field == 1) return "title";
  if (field <= kMostLines + 1) return "line" + std::to_string(field - 1);
  return "column " + std::to_string(field);
}

bool isHeader(const std::vector<std::string>& fields) {
  if (fields.size() > kMostLines + 1) return false;
  for (std::size_t i = 0; i < fields.size(); ++i)
    if (!sameLetters(fields[i], columnName(i + 1))) return false;
  return true;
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
    if (c == '\n') {
      if (lineHeld) {
        ++records;
        semicolons = semicolons && semicolon;
        tabs = tabs && tab;
      }
      lineHeld = semicolon = tab = false;
      continue;
    }
    lineHeld = lineHeld || c != '\r';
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

InsertReading::InsertReading(std::string_view text, std::string_view source, PrintQuality quality)
    : quality_(quality),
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
    if (!first || !isHeader(record_.fields)) return checkRecord();
  }
  checkEnding();
  return std::nullopt;
}

void InsertReading::refuse(const std::string& what) const {
  throw errors::Refusal(name_ + ": " + what);
}

// The record just read, checked as an insert.
Insert InsertReading::checkRecord() {
  // An empty first column past the lines is not at fault: the last column
  // that is not empty is.
  const bool emptyPast = record_.fields.size() == kColumnsKept && record_.fields.back().empty();
  const FieldNames names{"title", "line", columnName(emptyPast ? record_.filled : kColumnsKept),
                         kSaveAsUtf8};
  // Moved, not copied: a field may be most of the file.
  const std::vector<std::string> lines(std::make_move_iterator(record_.fields.begin() + 1),
                                       std::make_move_iterator(record_.fields.end()));
  ++inserts_;
  try {
    return checkInsert(record_.fields.front(), lines, names);
  } catch (const errors::Refusal& refusal) {
    refuse("record " + std::to_string(inserts_) + " (line " + std::to_string(record_.line) + "), " +
           refusal.what());
  }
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
  return checkInsert(options.title.value_or(""), options.lines,
                     {"--title", "--line ", "--line " + std::to_string(kMostLines + 1), ""});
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
