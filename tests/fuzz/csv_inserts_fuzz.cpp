// CSV text of any bytes through the reader and the insert checks: either
// every insert within its limits, or problems on lines of their own that
// show no control byte.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "command_line/insert_list.h"

namespace {

bool isPrintableLine(std::string_view line) {
  for (const char c : line) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) return false;
  }
  return !line.empty();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const cdinsert::command_line::InsertList list =
      cdinsert::command_line::insertsFromCsv(text, "f.csv");
  if (list.problems.empty() == list.inserts.empty()) std::abort();
  for (const auto& insert : list.inserts) {
    if (insert.title.size() > 44 || insert.lines.size() > 2) std::abort();
    for (const auto& line : insert.lines)
      if (line.size() > 22) std::abort();
  }
  for (const auto& problem : list.problems)
    if (!isPrintableLine(problem)) std::abort();
  return 0;
}
