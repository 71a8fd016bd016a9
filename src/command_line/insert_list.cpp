#include "command_line/insert_list.h"

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>

#include "command_line/csv_records.h"
#include "platform/ports/descriptor_io.h"
#include "platform/ports/port_text.h"

namespace cdinsert::command_line {

namespace {

constexpr std::size_t kLargestFile = 16u << 20;
constexpr std::size_t kNameShown = 200;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
const std::vector<std::string> kHeader = {"title", "line1", "line2"};

std::vector<std::string> withoutTrailingEmpties(std::vector<std::string> fields) {
  while (fields.size() > 1 && fields.back().empty()) fields.pop_back();
  return fields;
}

FieldNames recordFieldNames(std::size_t record, std::size_t line) {
  const std::string where =
      "record " + std::to_string(record) + " (line " + std::to_string(line) + "), ";
  return {where + "title", where + "line1", where + "line2", where + "column 4"};
}

std::string readProblem(const std::string& path, int error) {
  const std::string name = path == "-" ? "standard input" : platform::printable(path, kNameShown);
  return "cannot read " + name + ": " + platform::errorText(error);
}

}  // namespace

InsertList insertsFromOptions(const InsertOptions& options) {
  InsertList list;
  InsertCheck check = checkInsert(options.title.value_or(""), options.lines,
                                  {"--title", "--line 1", "--line 2", "--line 3"});
  if (check.problem.empty()) {
    list.inserts.push_back(std::move(check.insert));
  } else {
    list.problems.push_back(std::move(check.problem));
  }
  return list;
}

InsertList insertsFromCsv(std::string_view text, std::string_view source) {
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  InsertList list;
  const CsvReading reading = readCsv(text);
  const std::string name = platform::printable(source, kNameShown);
  if (!reading.problem.empty()) {
    list.problems.push_back(name + ": " + reading.problem);
    return list;
  }
  std::size_t record = 0;
  for (const CsvRecord& csv : reading.records) {
    std::vector<std::string> fields = withoutTrailingEmpties(csv.fields);
    if (&csv == &reading.records.front() && fields == kHeader) continue;
    ++record;
    const std::vector<std::string> lines(fields.begin() + 1, fields.end());
    InsertCheck check = checkInsert(fields.front(), lines, recordFieldNames(record, csv.line));
    if (check.problem.empty()) {
      list.inserts.push_back(std::move(check.insert));
    } else {
      list.problems.push_back(name + ": " + check.problem);
    }
  }
  if (record == 0) list.problems.push_back(name + ": no inserts in it");
  if (!list.problems.empty()) list.inserts.clear();
  return list;
}

FileText readWholeFile(const std::string& path) {
  FileText file;
  platform::UniqueFd opened;
  int fd = STDIN_FILENO;
  if (path != "-") {
    opened.reset(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
    if (!opened.valid()) return {"", readProblem(path, errno)};
    fd = opened.get();
  }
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
