#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "command_line/insert_text.h"

namespace cdinsert::command_line {

// The two kinds of track list: a cue sheet (read with libcue) or a playlist.
enum class TrackFormat { kCueSheet, kPlaylist };

// The insert of --tracks: the spine title and one line per track of a
// track list in UTF-8 text (a byte order mark allowed), made code page 437.
// The title is `title` when given (checked as --title is), else the cue
// sheet's "PERFORMER - TITLE" when both are there and fit, else its TITLE,
// the playlist's #PLAYLIST, or `name` without folder and extension. A line
// is the track's number in two digits, a space and the track's title (in a
// cue sheet "PERFORMER - TITLE" for a track whose performer is not the
// disc's; in a playlist the #EXTINF title, else the entry's file name
// without folder and extension), one entry per track. A list libcue cannot
// read, without an audio track or an entry, that no layout holds, or that
// is not UTF-8 is refused (errors::Refusal) naming `name`.
Insert trackInsertFromText(std::string_view text, TrackFormat format, std::string_view name,
                           const std::optional<std::string>& title);

// The same for the file at `path`, whose extension (.cue, .m3u, .m3u8, in
// any letter case) says its format.
Insert trackInsert(const std::string& path, const std::optional<std::string>& title);

}  // namespace cdinsert::command_line
