#pragma once
#include <string>
#include <string_view>

namespace cdinsert::tracks {

// A path's file name without its folder ('/' or, from a list made on
// Windows, '\') and its extension: "disc" for "/music/disc.cue".
std::string fileStem(std::string_view path);

// What a playlist entry or an untagged audio file is called as a track: the
// file name of its path or URL (a URL's %XX escapes decoded, its ?query and
// #fragment dropped; `file://` URIs are URLs), without its extension and
// without a leading track number of its own ("01 - ", "01. ", "01_", "01 "),
// since the row carries the track's number.
std::string entryName(std::string_view location);

}  // namespace cdinsert::tracks
