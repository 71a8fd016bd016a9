#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tracks/disc.h"

namespace cdinsert::tracks {

// Where a track's audio lies, as its cue sheet places it.
struct CueAudio {
  std::string file;                         // the FILE it is in, as the sheet names it
  std::optional<std::int64_t> startFrames;  // its INDEX 01 in that file, 75 frames a second
  bool lastInFile =
      false;  // no track follows in its file: its length is the file's, less its start
};

// A cue sheet as a disc, with where each of its tracks lies.
struct CueSheet {
  Disc disc;
  std::vector<CueAudio> audio;  // one for each of disc.tracks, in the same order
};

// A cue sheet (its text in UTF-8, see readInputText; any of the three line
// ends) as a disc. Every value is read whole, as its author meant it: a
// quoted value runs to the last quote on its line (quotes inside are kept),
// an unquoted one is the rest of its line, and \" is a quote; libcue reads
// the sheet's structure from a copy whose values stand in for them. The
// disc is the sheet's TITLE and PERFORMER and the name of the file `name`;
// its tracks are the audio tracks (data tracks are not listed), each
// numbered by its own TRACK line, with its TITLE and PERFORMER and, where
// the next track's INDEX 01 in the same FILE tells it, its length. When
// `audioFile` is given (a sheet embedded in that audio file), it is every
// track's file, whatever the sheet's FILE lines say or whether it has any.
// Throws an errors::Refusal naming `name`: more than 99 TRACK lines (counted before
// anything else is read), a sheet libcue cannot read, one without an audio
// track, or with more than `mostTracks`.
CueSheet readCueSheet(std::string_view text, std::string_view name, std::size_t mostTracks,
                      std::optional<std::string_view> audioFile = std::nullopt);

}  // namespace cdinsert::tracks
