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

// The insert of a disc read from `name`: the spine title and one line per
// track, made code page 437. The title is `title` when given (checked as
// --title is), else the disc's "PERFORMER - TITLE" when both are there and
// fit, else its TITLE, else its name. A line is the track's number in two
// digits, a space and the track's title ("PERFORMER - TITLE" for a track
// whose performer is not the disc's), wrapped by wrapTrackLine. A title or
// track not fit for code page 437, or more rows than the card has, is a
// problem naming `name`.
InsertCheck discInsert(const tracks::Disc& disc, std::string_view name,
                       const std::optional<std::string>& title);

// The insert of the track list of `format` whose file (named `name`) holds
// `bytes`, read as readInputText reads them without an encoding given; its
// refusal is the problem.
InsertCheck trackInsertFromText(std::string bytes, TrackFormat format, std::string_view name,
                                const std::optional<std::string>& title);

// The disc of the track list at `path`, whose extension (.cue, .m3u, .m3u8,
// in any letter case) says its format, its text in `encoding` (see
// readInputText; a notice of a file read as Windows-1252 goes to standard
// error). Throws a Refusal for a file of another kind, one that cannot be
// read, or a list the readers refuse.
tracks::Disc readTrackList(const std::string& path, const std::optional<std::string>& encoding);

// A line of code page 437 bytes as rows of at most 44 bytes: a row breaks at
// its last space that leaves at most 44 bytes on it (the space is dropped),
// and the rest goes on in the next row after three spaces; a word that does
// not fit a row at all is cut at the row's end.
std::vector<std::string> wrapTrackLine(std::string_view line);

}  // namespace cdinsert::command_line
