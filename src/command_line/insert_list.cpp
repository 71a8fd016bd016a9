#include "command_line/insert_list.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <iterator>

#include "command_line/csv_records.h"
#include "os/message_text.h"
#include "os/unique_fd.h"

namespace cdinsert::command_line {

namespace {

constexpr std::size_t kLargestFile = 16u << 20;
constexpr std::size_t kNameShown = 200;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
const std::vector<std::string> kHeader = {"title", "line1", "line2"};
// An insert's three columns, and a fourth that is named as a third line
// when it, or any column after it, is not empty.
constexpr std::size_t kColumnsKept = 4;

const FieldNames kColumnNames = {"title", "line1", "line2", "column 4"};

// The fields of a record that count: up to the last that is not empty, and
// the title always.
void dropTrailingEmpties(CsvRecord& record) {
  record.fields.resize(std::clamp<std::size_t>(record.filled, 1, record.fields.size()));
}

// Reads the records of CSV text one at a time, as csvInserts says.
class CsvInsertReading {
 public:
  CsvInsertReading(std::string_view text, std::string_view source)
      : csv_(text.starts_with(kByteOrderMark) ? text.substr(kByteOrderMark.size()) : text,
             kColumnsKept),
        name_(os::printable(source, kNameShown)) {}

  std::optional<InsertCheck> operator()() {
    while (csv_.next(record_)) {
      dropTrailingEmpties(record_);
      const bool first = records_++ == 0;
      if (!first || record_.fields != kHeader) return checkRecord();
    }
    return ending();
  }

 private:
  // The record just read, checked as an insert.
  InsertCheck checkRecord() {
    FieldNames names = kColumnNames;
    // An empty fourth column is not at fault: the last column that is not empty is.
    if (record_.fields.size() == kColumnsKept && record_.fields.back().empty())
      names.back() = "column " + std::to_string(record_.filled);
    // Moved, not copied: a field may be most of the file.
    const std::vector<std::string> lines(std::make_move_iterator(record_.fields.begin() + 1),
                                         std::make_move_iterator(record_.fields.end()));
    InsertCheck check = checkInsert(record_.fields.front(), lines, names);
    ++inserts_;
    if (check.problem.empty()) return check;
    return problem("record " + std::to_string(inserts_) + " (line " + std::to_string(record_.line) +
                   "), " + check.problem);
  }

  // Once, after the last record: the problem of the text as a whole, if any.
  std::optional<InsertCheck> ending() {
    if (ended_) return std::nullopt;
    ended_ = true;
    if (!csv_.problem().empty()) return problem(csv_.problem());
    if (inserts_ == 0) return problem("no inserts in it");
    return std::nullopt;
  }

  InsertCheck problem(const std::string& what) const { return {{}, name_ + ": " + what}; }

  CsvReader csv_;
  std::string name_;
  CsvRecord record_;
  std::size_t records_ = 0;
  std::size_t inserts_ = 0;
  bool ended_ = false;
};

std::string readProblem(const std::string& path, int error) {
  const std::string name = path == "-" ? "standard input" : os::printable(path, kNameShown);
  return "cannot read " + name + ": " + os::errorText(error);
}

}  // namespace

InsertReading optionInsert(const InsertOptions& options) {
  return [&options, ended = false]() mutable -> std::optional<InsertCheck> {
    if (ended) return std::nullopt;
    ended = true;
    return checkInsert(options.title.value_or(""), options.lines,
                       {"--title", "--line 1", "--line 2", "--line 3"});
  };
}

InsertReading csvInserts(std::string_view text, std::string_view source) {
  return CsvInsertReading(text, source);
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
  while (std::optional<InsertCheck> check = read()) {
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
