// CSV bytes of any kind through the input text's reading (encodings, line
// ends), the record reader and the insert checks: every good insert within
// its limits, every problem a line of its own that shows no control byte,
// and a second reading the same as the first.
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "command_line/insert_list.h"
#include "errors/refusal.h"
#include "tracks/input_text.h"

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
  using namespace cdinsert::command_line;
  std::string text;
  try {
    text = cdinsert::tracks::readInputText(std::string(reinterpret_cast<const char*>(data), size),
                                           "f.csv", std::nullopt)
               .text;
  } catch (const cdinsert::Refusal& refusal) {
    if (!isPrintableLine(refusal.what())) std::abort();
    return 0;
  }
  InsertReading first(text, "f.csv");
  InsertReading second(text, "f.csv");
  std::size_t checks = 0;
  while (const std::optional<InsertCheck> check = first.next()) {
    ++checks;
    const std::optional<InsertCheck> again = second.next();
    if (!again || again->problem != check->problem || again->insert.title != check->insert.title ||
        again->insert.lines != check->insert.lines)
      std::abort();
    if (!check->problem.empty()) {
      if (!isPrintableLine(check->problem)) std::abort();
      continue;
    }
    if (check->insert.title.size() > 44 || check->insert.lines.size() > 29) std::abort();
    for (const auto& line : check->insert.lines)
      if (line.size() > 44) std::abort();
  }
  if (checks == 0 || second.next()) std::abort();
  return 0;
}
