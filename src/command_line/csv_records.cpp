#include "command_line/csv_records.h"

namespace cdinsert::command_line {

namespace {

// Reads records one field at a time, keeping its place and line.
class CsvParser {
 public:
  explicit CsvParser(std::string_view text) : text_(text) {}

  CsvReading read() {
    CsvReading reading;
    while (at_ < text_.size() && problem_.empty()) {
      if (atLineEnd()) {
        skipLineEnd();  // an empty line
        continue;
      }
      CsvRecord record{{}, line_};
      readRecord(record);
      if (problem_.empty()) reading.records.push_back(std::move(record));
    }
    if (!problem_.empty()) reading = CsvReading{{}, problem_};
    return reading;
  }

 private:
  bool atLineEnd() const {
    return text_[at_] == '\n' ||
           (text_[at_] == '\r' && at_ + 1 < text_.size() && text_[at_ + 1] == '\n');
  }
  void skipLineEnd() {
    at_ += text_[at_] == '\r' ? 2 : 1;
    ++line_;
  }
  void fail(std::size_t line, std::string what) {
    problem_ = "line " + std::to_string(line) + ": " + what;
  }

  void readRecord(CsvRecord& record) {
    for (;;) {
      record.fields.push_back(at_ < text_.size() && text_[at_] == '"' ? quotedField()
                                                                      : plainField());
      if (!problem_.empty() || at_ == text_.size()) return;
      if (atLineEnd()) return skipLineEnd();
      ++at_;  // the comma
    }
  }

  std::string plainField() {
    std::string field;
    while (at_ < text_.size() && text_[at_] != ',' && !atLineEnd()) {
      if (text_[at_] == '"') {
        fail(line_, "a quote inside an unquoted field (put the field in quotes, quotes doubled)");
        return field;
      }
      field += text_[at_++];
    }
    return field;
  }

  std::string quotedField() {
    const std::size_t opened = line_;
    std::string field;
    ++at_;
    for (;;) {
      if (at_ == text_.size()) {
        fail(opened, "a quoted field is never closed");
        return field;
      }
      const char c = text_[at_++];
      if (c == '\n') ++line_;
      if (c != '"') {
        field += c;
      } else if (at_ < text_.size() && text_[at_] == '"') {
        field += '"';
        ++at_;
      } else {
        break;
      }
    }
    if (at_ < text_.size() && text_[at_] != ',' && !atLineEnd())
      fail(line_, "text after the closing quote of a field");
    return field;
  }

  std::string_view text_;
  std::size_t at_ = 0;
  std::size_t line_ = 1;
  std::string problem_;
};

}  // namespace

CsvReading readCsv(std::string_view text) {
  return CsvParser(text).read();
}

}  // namespace cdinsert::command_line
