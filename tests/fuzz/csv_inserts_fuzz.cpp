// CSV bytes of any kind through the input text's reading (encodings, line
// ends), the record reader and the insert checks: every good insert within
// its limits, with its front card, every problem a line of its own that
// shows no control byte, and a second reading the same as the first.
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "command_line/insert_list.h"
#include "errors/refusal.h"
#include "tracks/input_text.h"

namespace {

using cdinsert::Insert;

// One step of a reading: the insert (nothing after the last), or the words
// of its refusal.
struct Step {
  std::optional<Insert> insert;
  std::string problem;
};

Step step(cdinsert::command_line::InsertReading& reading) {
  try {
    return {reading.next(), ""};
  } catch (const cdinsert::errors::Refusal& refusal) {
    return {std::nullopt, refusal.what()};
  }
}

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
  } catch (const cdinsert::errors::Refusal& refusal) {
    if (!isPrintableLine(refusal.what())) std::abort();
    return 0;
  }
  // With front cards, as --front reads a file: each record's title is its front card's.
  const FrontRequest front{std::nullopt, "Pixies"};
  InsertReading first(text, "f.csv", cdinsert::PrintQuality::kDraft, front);
  InsertReading second(text, "f.csv", cdinsert::PrintQuality::kDraft, front);
  std::size_t checks = 0;
  for (Step check = step(first); check.insert || !check.problem.empty(); check = step(first)) {
    ++checks;
    const Step again = step(second);
    if (again.problem != check.problem || again.insert.has_value() != check.insert.has_value() ||
        (check.insert && (again.insert->title != check.insert->title ||
                          again.insert->entries != check.insert->entries ||
                          again.insert->front != check.insert->front)))
      std::abort();
    if (!check.problem.empty()) {
      if (!isPrintableLine(check.problem)) std::abort();
      continue;
    }
    if (check.insert->title.size() > cdinsert::kLongestTitle ||
        check.insert->entries.size() > cdinsert::kTwoColumnRows)
      std::abort();
    for (const auto& entry : check.insert->entries)
      if (entry.text.size() > cdinsert::kNormalWidthBytes) std::abort();
    if (check.insert->front != cdinsert::FrontText{check.insert->title, "Pixies"}) std::abort();
    cdinsert::layOut(*check.insert);  // the card holds it: a refusal here ends the run
  }
  const Step after = step(second);
  if (checks == 0 || after.insert || !after.problem.empty()) std::abort();
  return 0;
}
