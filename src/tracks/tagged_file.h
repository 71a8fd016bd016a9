#pragma once
// One audio file as TagLib reads it: the tags a card needs, in UTF-8, and
// the length of its audio. TagLib's code is in the TagLib module
// (cdinsert-tags.so, src/tags/), loaded on the first call of the functions
// below, which throw a Refusal saying where it was looked for and how to get
// it when it cannot be loaded.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace cdinsert::tracks {

struct TaggedFile {
  std::string title;           // TITLE
  std::string performer;       // ARTIST
  std::string album;           // ALBUM
  std::string albumPerformer;  // ALBUMARTIST
  int discNumber = 0;          // DISCNUMBER (the 2 of "2/3"), 0 when absent or not 1 to 99
  int trackNumber = 0;         // TRACKNUMBER, likewise
  std::optional<std::int64_t> milliseconds;  // the audio's length, when TagLib knows it
  std::string cueSheet;                      // CUESHEET, the cue sheet rippers embed
};

// Whether TagLib reads files named so (its extensions, in any letter case).
bool isAudioFileName(std::string_view path);

// The audio in the file at `path`, its format told by the extension of its
// name, else by its first bytes; nothing when TagLib finds no audio in it
// (a file it cannot parse, or bytes it takes for a format but holding no
// sound). A tag given more than once is its values joined by ", ". A path
// that is not a regular file or cannot be opened is a thrown Refusal naming
// it; nothing is opened that could block (a FIFO named like audio).
std::optional<TaggedFile> readTaggedFile(const std::string& path);

// The length of the audio file at `path`, when it is a regular file named
// like audio in which TagLib finds audio of a known length. The module is
// loaded only for a regular file.
std::optional<std::int64_t> audioLength(const std::string& path);

}  // namespace cdinsert::tracks
