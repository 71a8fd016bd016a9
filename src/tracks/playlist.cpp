/*
 * Turns playlist text into a Disc in one pass over its lines. An #EXTINF line is parsed by extInf
 * and held in `info` until the next entry line takes it, so the order of the lines decides which
 * track gets which title and length. A playlist that is empty or over the limit is refused after
 * the last line.
 */
#include "tracks/playlist.h"

#include <charconv>
#include <cmath>

#include "errors/refusal.h"
#include "tracks/entry_name.h"
#include "tracks/input_text.h"
#include "tracks/text_lines.h"
#include "tracks/track_count.h"

namespace cdinsert::tracks {

namespace {

constexpr std::string_view kExtInf = "#EXTINF:";
constexpr std::string_view kPlaylist = "#PLAYLIST:";
// Lengths past this are no track's; they are not taken.
constexpr double kLongestSeconds = 100.0 * 3600;

// What an #EXTINF line says of the entry after it.
struct EntryInfo {
  std::string title;
  std::optional<std::int64_t> milliseconds;
};

// "#EXTINF:215 tvg-name=\"A, B\",Title": the seconds, then attributes, then
// after the first comma outside quotes the title.
EntryInfo extInf(std::string_view line) {
  line.remove_prefix(kExtInf.size());
  EntryInfo info;
  double seconds = 0;
  const auto [end, error] = std::from_chars(line.data(), line.data() + line.size(), seconds);
  // from_chars also reads "inf" and "nan"; both fail this range test, as does -1, so llround gets
  // a finite number. 215 becomes 215000.
  if (error == std::errc() && seconds > 0 && seconds < kLongestSeconds)
    info.milliseconds = std::llround(seconds * 1000);
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '"') quoted = !quoted;
    if (line[i] == ',' && !quoted) {
      info.title = trimmed(line.substr(i + 1));
      break;
    }
  }
  return info;
}

}  // namespace

Disc readPlaylist(std::string_view text, std::string_view name, std::size_t mostTracks) {
  Disc disc;
  disc.name = fileStem(name);
  EntryInfo info;
  std::size_t entries = 0;
  TextLines lines(text);
  std::string_view line;
  while (lines.next(line)) {
    line = trimmed(line);
    if (line.starts_with(kExtInf)) {
      info = extInf(line);
    } else if (line.starts_with(kPlaylist)) {
      disc.title = trimmed(line.substr(kPlaylist.size()));
    } else if (!line.empty() && !line.starts_with('#')) {
      // Counting goes on past the limit so that the refusal can give the full number: a million
      // entries with a limit of 58 keep 58 tracks and report 1000000.
      if (++entries <= mostTracks) {
        const bool named = !info.title.empty();
        disc.tracks.push_back({static_cast<int>(entries),
                               named ? std::move(info.title) : entryName(line), "",
                               info.milliseconds});
      }
      // Cleared even after an entry that is not kept, else the next entry without its own #EXTINF
      // would take this one's length.
      info = {};
    }
  }
  if (entries == 0) throw errors::Refusal(shownName(name) + ": no entry in it");
  refuseMoreTracks(entries, mostTracks, name);
  return disc;
}

}  // namespace cdinsert::tracks
