#pragma once
// Cue sheets and the audio they describe: a disc image that holds its own
// cue sheet, and the lengths a sheet's positions leave open.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "tracks/cue_sheet.h"
#include "tracks/disc.h"
#include "tracks/tagged_file.h"

namespace cdinsert::tracks {

// The length of a FILE a cue sheet names, when it is known.
using FileLength = std::function<std::optional<std::int64_t>(const std::string& file)>;

// The lengths the sheet's INDEX 01 positions leave open: the last track of
// each FILE runs to that file's end, so its length is the file's (from
// `fileLength`) less the track's start; none when the file is not known or
// is shorter than that.
void addLastTrackLengths(CueSheet& sheet, const FileLength& fileLength);

// What `fileLength` should be for the cue sheet at `cuePath`: the length
// TagLib finds for a FILE beside the sheet (its name taken from the sheet's
// folder), each file read once.
FileLength besideCueSheet(const std::string& cuePath);

// The disc of an audio file that holds its cue sheet (the CUESHEET tag
// rippers embed), read as that sheet (see readCueSheet) with the file itself
// as its audio, the last track's length from the file's own. Throws a
// Refusal naming `path`: a file in which TagLib finds no audio, one without
// a cue sheet (with a hint to give its folder), or what readCueSheet
// refuses.
Disc readAudioFile(const std::string& path, std::size_t mostTracks);

// The disc of the cue sheet in `file` (TagLib's reading of the audio file at
// `path`), as readAudioFile makes it; a file without one is refused.
Disc embeddedCueSheetDisc(const TaggedFile& file, const std::string& path, std::size_t mostTracks);

}  // namespace cdinsert::tracks
