#pragma once
#include <cstddef>

// The entry points of the TagLib module (cdinsert-tags.so), which holds the
// code that needs libtag: the module (src/tags/) defines them, and the
// program's loader (src/tracks/tagged_file.cpp) looks them up by these names
// once it has loaded the module, which stays loaded to the end. Plain C
// across it: texts are UTF-8 bytes with their length, owned by the module.
// Both sides include this; it includes nothing of ours.

extern "C" {

// A tag's text, not NUL-terminated; length 0 when the tag is absent.
struct CdinsertTagText {
  const char* bytes;
  std::size_t length;
};

// One audio file's tags and length, as the module read them.
struct CdinsertTags {
  CdinsertTagText title;           // TITLE
  CdinsertTagText performer;       // ARTIST
  CdinsertTagText album;           // ALBUM
  CdinsertTagText albumPerformer;  // ALBUMARTIST
  CdinsertTagText cueSheet;        // CUESHEET
  int discNumber;                  // DISCNUMBER, 0 when absent or not 1 to 99
  int trackNumber;                 // TRACKNUMBER, likewise
  long long milliseconds;          // the audio's length, 0 when not known
  void* texts;                     // the module's, holding the texts
};

// Whether TagLib reads files with this extension (any letter case, no dot):
// 1 when it does, 0 when not, -1 when memory ran out.
int cdinsertTagsKnowsExtension(const char* extension, std::size_t length);

// Reads the audio file open on `fd` (taken over and closed), whose name
// `name` tells its format by its extension: 1 with `tags` filled (given back
// with cdinsertTagsRelease), 0 when TagLib finds no audio in it, -1 when
// memory ran out.
int cdinsertTagsRead(int fd, const char* name, CdinsertTags* tags);

// Frees the texts of a `tags` cdinsertTagsRead filled.
void cdinsertTagsRelease(CdinsertTags* tags);
}

namespace cdinsert::tags_abi {

inline constexpr const char* kModuleName = "cdinsert-tags.so";
inline constexpr const char* kKnowsExtensionSymbol = "cdinsertTagsKnowsExtension";
inline constexpr const char* kReadSymbol = "cdinsertTagsRead";
inline constexpr const char* kReleaseSymbol = "cdinsertTagsRelease";

using KnowsExtensionEntry = decltype(&cdinsertTagsKnowsExtension);
using ReadEntry = decltype(&cdinsertTagsRead);
using ReleaseEntry = decltype(&cdinsertTagsRelease);

}  // namespace cdinsert::tags_abi
