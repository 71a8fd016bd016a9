#pragma once
// A track list of any bytes through the input text's reading (encodings,
// line ends), its reader in src/tracks and the insert made of its disc:
// every good insert within the card's limits, every problem one line that
// shows no control byte, and, when `readTwice`, a second reading the same
// as the first.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "command_line/track_list.h"

namespace cdinsert::fuzz {

inline bool isPrintableLine(std::string_view line) {
  for (const char c : line) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) return false;
  }
  return !line.empty();
}

inline void checkTrackList(const uint8_t* data, size_t size, command_line::TrackFormat format,
                           bool readTwice) {
  using namespace cdinsert::command_line;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const InsertCheck first = trackInsertFromText(std::string(text), format, "f", std::nullopt);
  if (readTwice) {
    const InsertCheck again = trackInsertFromText(std::string(text), format, "f", std::nullopt);
    if (again.problem != first.problem || again.insert.title != first.insert.title ||
        again.insert.lines != first.insert.lines)
      std::abort();
  }
  if (!first.problem.empty()) {
    if (!isPrintableLine(first.problem)) std::abort();
    return;
  }
  if (first.insert.title.size() > 44 || first.insert.lines.empty() ||
      first.insert.lines.size() > 29)
    std::abort();
  for (const auto& line : first.insert.lines)
    if (line.size() > 44) std::abort();
}

}  // namespace cdinsert::fuzz
