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
#include "errors/refusal.h"

namespace cdinsert::fuzz {

inline bool isPrintableLine(std::string_view line) {
  for (const char c : line) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) return false;
  }
  return !line.empty();
}

// A track list read: the insert, or the words of its refusal.
struct TrackRead {
  Insert insert;
  std::string problem;
};

inline TrackRead readTrackList(std::string_view text, command_line::TrackFormat format) {
  try {
    return {command_line::trackInsertFromText(std::string(text), format, "f", std::nullopt), ""};
  } catch (const errors::Refusal& refusal) {
    return {{}, refusal.what()};
  }
}

inline void checkTrackList(const uint8_t* data, size_t size, command_line::TrackFormat format,
                           bool readTwice) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const TrackRead first = readTrackList(text, format);
  if (readTwice) {
    const TrackRead again = readTrackList(text, format);
    if (again.problem != first.problem || again.insert.title != first.insert.title ||
        again.insert.entries != first.insert.entries)
      std::abort();
  }
  if (!first.problem.empty()) {
    if (!isPrintableLine(first.problem)) std::abort();
    return;
  }
  if (first.insert.title.size() > kLongestTitle || first.insert.entries.empty() ||
      first.insert.entries.size() > kTwoColumnRows)
    std::abort();
  const InsertLayout laidOut = layOut(first.insert);  // a refusal here ends the run
  if (laidOut.rows.size() != kBodyRows) std::abort();
  const std::size_t widest =
      laidOut.layout == Layout::kTwoColumns ? kTwoColumnBytes : kNormalWidthBytes;
  for (const std::string& row : laidOut.rows)
    if (row.size() > widest) std::abort();
}

}  // namespace cdinsert::fuzz
