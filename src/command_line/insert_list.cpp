#include "command_line/insert_list.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <iterator>
#include <utility>

#include "os/message_text.h"
#include "os/unique_fd.h"

namespace cdinsert::command_line {

namespace {

constexpr std::size_t kLargestFile = 16u << 20;
constexpr std::size_t kNameShown = 200;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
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

std::string readProblem(const std::string& path, int error) {
  const std::string name = path == "-" ? "standard input" : os::printable(path, kNameShown);
  return "cannot read " + name + ": " + os::errorText(error);
}

}  // namespace

InsertReading::InsertReading(InsertCheck only) : only_(std::move(only)), csv_("", 0) {}

InsertReading::InsertReading(std::string_view text, std::string_view source,
                             std::optional<FrontRequest> front)
    : front_(std::move(front)),
      isCsv_(true),
      csv_(text.starts_with(kByteOrderMark) ? text.substr(kByteOrderMark.size()) : text,
           kColumnsKept),
      name_(os::printable(source, kNameShown)) {
  if (const std::string_view separator = foreignSeparator(text); !separator.empty())
    separatorProblem_ = "its fields are separated by " + std::string(separator) +
                        ", not commas; save the file as CSV with commas";
}

std::optional<InsertCheck> InsertReading::next() {
  if (!isCsv_) return std::exchange(only_, std::nullopt);
  if (!separatorProblem_.empty() && !ended_) {
    ended_ = true;
    return problem(separatorProblem_);
  }
  while (!ended_ && csv_.next(record_)) {
    dropTrailingEmpties(record_);
    const bool first = records_++ == 0;
    if (!first || !isHeader(record_.fields)) return checkRecord();
  }
  return ending();
}

// The record just read, checked as an insert.
InsertCheck InsertReading::checkRecord() {
  // An empty first column past the lines is not at fault: the last column
  // that is not empty is.
  const bool emptyPast = record_.fields.size() == kColumnsKept && record_.fields.back().empty();
  const FieldNames names{"title", "line", columnName(emptyPast ? record_.filled : kColumnsKept),
                         kSaveAsUtf8};
  // Moved, not copied: a field may be most of the file.
  const std::vector<std::string> lines(std::make_move_iterator(record_.fields.begin() + 1),
                                       std::make_move_iterator(record_.fields.end()));
  InsertCheck check = checkInsert(record_.fields.front(), lines, names);
  if (check.problem.empty() && front_)
    check.problem = checkFront({record_.fields.front(), ""}, *front_, check.insert);
  ++inserts_;
  if (check.problem.empty()) return check;
  return problem("record " + std::to_string(inserts_) + " (line " + std::to_string(record_.line) +
                 "), " + check.problem);
}

// Once, after the last record: the problem of the text as a whole, if any.
std::optional<InsertCheck> InsertReading::ending() {
  if (ended_) return std::nullopt;
  ended_ = true;
  if (const CsvProblem& malformed = csv_.problem(); malformed.line != 0)
    return problem("record " + std::to_string(inserts_ + 1) + " (line " +
                   std::to_string(malformed.line) + "), " + columnName(malformed.field) + ": " +
                   malformed.what);
  if (inserts_ == 0) return problem("no inserts in it");
  return std::nullopt;
}

InsertCheck optionInsert(const InsertOptions& options) {
  InsertCheck check =
      checkInsert(options.title.value_or(""), options.lines,
                  {"--title", "--line ", "--line " + std::to_string(kMostLines + 1), ""});
  if (const std::optional<FrontRequest> front = frontRequest(options);
      front && check.problem.empty())
    check.problem = checkFront({options.title.value_or(""), ""}, *front, check.insert);
  return check;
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
  while (std::optional<InsertCheck> check = read.next()) {
    if (check->problem.empty()) {
      ++count.inserts;
    } else {
      count.problems.add(std::move(check->problem));
    }
  }
  return count;
}

FileText readWholeFile(const std::string& path) {
  FileText file;
  os::UniqueFd opened;
  int fd = STDIN_FILENO;
  if (path != "-") {
    opened.reset(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
    if (!opened.valid()) return {"", readProblem(path, errno)};
    fd = opened.get();
  }
  // Room for a regular file at once, so that it is never copied as it grows.
  struct stat status {};
  if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode))
    file.text.reserve(std::min(static_cast<std::size_t>(status.st_size), kLargestFile) + 1);
  char buffer[65536];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got == 0) return file;
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return {"", readProblem(path, errno)};
    file.text.append(buffer, static_cast<std::size_t>(got));
    if (file.text.size() > kLargestFile)
      return {"", readProblem(path, EFBIG) + " (16 MiB at most)"};
  }
}

}  // namespace cdinsert::command_line
