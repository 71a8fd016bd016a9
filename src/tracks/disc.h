#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace cdinsert::tracks {

// One track as a rip describes it, its texts in UTF-8 as the rip wrote them.
struct Track {
  int number = 0;         // the rip's own number (a cue sheet's TRACK, a tag), else its place
  std::string title;      // empty when the rip names none
  std::string performer;  // empty when the rip names none
  std::optional<std::int64_t> milliseconds;  // the track's length, when it is known
};

// One disc of a rip: what a cue sheet, a playlist or a folder's tags say of
// it, before anything is laid out on a card.
struct Disc {
  std::string title;      // TITLE, ALBUM or #PLAYLIST; empty when the rip has none
  std::string performer;  // the disc's PERFORMER or ALBUMARTIST (or the ARTIST all share)
  std::string name;       // the file's or folder's name without folder and extension
  std::vector<Track> tracks;
};

}  // namespace cdinsert::tracks
