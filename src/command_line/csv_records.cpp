#include "command_line/csv_records.h"

namespace cdinsert::command_line {

bool CsvReader::next(CsvRecord& record) {
  while (at_ < text_.size() && !failed()) {
    if (atLineEnd()) {
      skipLineEnd();  // an empty line
      continue;
    }
    record.fields.clear();
    record.filled = 0;
    record.line = line_;
    readRecord(record);
    return !failed();
  }
  return false;
}

bool CsvReader::atLineEnd() const {
  return text_[at_] == '\n' || text_[at_] == '\r';
}

// CR LF, or LF or CR alone.
void CsvReader::skipLineEnd() {
  at_ += text_[at_] == '\r' && at_ + 1 < text_.size() && text_[at_ + 1] == '\n' ? 2 : 1;
  ++line_;
}

void CsvReader::fail(std::size_t line, std::string_view what) {
  problem_ = {line, field_, std::string(what)};
}

void CsvReader::readRecord(CsvRecord& record) {
  for (field_ = 1;; ++field_) {
    std::string* into = record.fields.size() < kept_ ? &record.fields.emplace_back() : nullptr;
    const bool filled =
        at_ < text_.size() && text_[at_] == '"' ? quotedField(into) : plainField(into);
    if (filled) record.filled = field_;
    if (failed() || at_ == text_.size()) return;
    if (atLineEnd()) return skipLineEnd();
    ++at_;  // the comma
  }
}

// Each field reader puts the field's text into `into` (nowhere when it is
// null) and says whether the field is not empty.
bool CsvReader::plainField(std::string* into) {
  const std::size_t start = at_;
  while (at_ < text_.size() && text_[at_] != ',' && !atLineEnd()) {
    if (text_[at_] == '"') {
      fail(line_, "a quote inside an unquoted field (put the field in quotes, quotes doubled)");
      return false;
    }
    ++at_;
  }
  if (into != nullptr) into->assign(text_.substr(start, at_ - start));
  return at_ > start;
}

bool CsvReader::quotedField(std::string* into) {
  const std::size_t opened = line_;
  const std::size_t start = ++at_;
  for (;;) {
    if (at_ == text_.size()) {
      fail(opened, "a quoted field is never closed");
      return false;
    }
    const char c = text_[at_++];
    if (c == '\n' || (c == '\r' && (at_ == text_.size() || text_[at_] != '\n'))) ++line_;
    if (c != '"') continue;
    if (at_ == text_.size() || text_[at_] != '"') break;
    ++at_;  // a doubled quote
  }
  const std::string_view quoted = text_.substr(start, at_ - 1 - start);
  if (into != nullptr) {
    into->reserve(quoted.size());  // room at once: a field may be most of the file
    for (std::size_t i = 0; i < quoted.size(); ++i) {
      *into += quoted[i];
      if (quoted[i] == '"') ++i;  // a doubled quote is one quote
    }
  }
  if (at_ < text_.size() && text_[at_] != ',' && !atLineEnd())
    fail(line_, "text after the closing quote of a field");
  return !quoted.empty();
}

}  // namespace cdinsert::command_line
