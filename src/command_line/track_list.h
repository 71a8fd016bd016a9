#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "command_line/insert_text.h"
#include "tracks/disc.h"

namespace cdinsert::command_line {

// The two kinds of track list: a cue sheet (read with libcue) or a playlist.
enum class TrackFormat { kCueSheet, kPlaylist };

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

// The insert of the track list at `path`, whose extension (.cue, .m3u,
// .m3u8, in any letter case) says its format, its text in `encoding` (see
// tracks::readInputText; a notice of a file read as Windows-1252 goes to
// standard error). Refused for a file of another kind, one that cannot be
// read, or a list the readers or discInsert refuse.
Insert trackInsert(const std::string& path, const std::optional<std::string>& title,
                   const std::optional<std::string>& encoding,
                   const std::optional<FrontRequest>& front);

}  // namespace cdinsert::command_line
