#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "command_line/insert_text.h"
#include "tracks/disc.h"

namespace cdinsert::command_line {

// The two kinds of track list: a cue sheet (read with libcue) or a playlist.
enum class TrackFormat { kCueSheet, kPlaylist };

// How --tracks shows its discs.
struct TrackOptions {
  std::optional<std::string> title;     // --title, over the disc's
  std::optional<std::string> encoding;  // --encoding, for cue sheets and playlists
  bool times = false;                   // --times: each track's length, where it is known
  std::optional<FrontRequest> front;    // --front and its texts
};

// The insert of the discs read from `name` (one source or several, named
// together), on one card: the first disc's spine title and front card (see
// discInsert), and each disc's entries as discInsert makes them; with more
// than one disc, each disc's entries follow a "Disc N" entry that stays
// with the first of them. With `options.times`, a track whose length is
// known ends its first row with it (trackTime). Refused as discInsert
// refuses.
Insert discsInsert(const std::vector<tracks::Disc>& discs, std::string_view name,
                   const TrackOptions& options);

// The insert of a disc read from `name`: the spine title and one entry per
// track, made code page 437. The title is `title` when given (checked as
// --title is), else the disc's "PERFORMER - TITLE" when both are there and
// fit, else its TITLE, else its name. An entry is the track's number in two
// digits, a space and the track's title ("PERFORMER - TITLE" for a track
// whose performer is not the disc's). A title or track not fit for code
// page 437, or a disc that no layout holds, is refused (errors::Refusal)
// naming `name`. With `front`, the insert has its front card: the disc's
// own TITLE (else the spine title as given, else its name) and PERFORMER,
// each by itself, unless `front` gives them.
Insert discInsert(const tracks::Disc& disc, std::string_view name,
                  const std::optional<std::string>& title,
                  const std::optional<FrontRequest>& front);

// The insert of the track list of `format` whose file (named `name`) holds
// `bytes`, read as tracks::readInputText reads them without an encoding
// given; refused as the readers or discInsert refuse it.
Insert trackInsertFromText(std::string bytes, TrackFormat format, std::string_view name,
                           const std::optional<std::string>& title,
                           const std::optional<FrontRequest>& front = std::nullopt);

// The discs of the --tracks source at `path`: a folder of audio files (see
// tracks::readAudioFolder: one disc, or one for each disc number its tags
// give); else by its extension in any letter case, a cue sheet (.cue: the
// last track of each FILE timed from that file when it is beside the
// sheet), a playlist (.m3u, .m3u8), their text in `encoding` (see
// tracks::readInputText; a notice of a file read as Windows-1252 goes to
// standard error), or an audio file that holds its cue sheet (see
// tracks::readAudioFile). Each disc holds at most the card's tracks.
// Refused for a file of another kind, one that cannot be read, or what the
// readers refuse.
std::vector<tracks::Disc> readDiscs(const std::string& path,
                                    const std::optional<std::string>& encoding);

// The insert of the discs of every source in `paths`, in order, on one
// card (see discsInsert), its refusal naming them all.
Insert trackInsert(const std::vector<std::string>& paths, const TrackOptions& options);

}  // namespace cdinsert::command_line
