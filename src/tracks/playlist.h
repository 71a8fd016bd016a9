#pragma once
#include <cstddef>
#include <string_view>

#include "tracks/disc.h"

namespace cdinsert::tracks {

// A playlist (.m3u, .m3u8) as a disc: its text in UTF-8 (readInputText),
// any of the three line ends. The disc's title is its #PLAYLIST, its name
// that of the file `name`. Each entry (a line that is neither empty nor a
// # comment) is a track numbered by its place; its title is the #EXTINF
// before it (the text after the first comma outside quotes, so attributes
// such as tvg-name="A, B" are passed over), else the entry's name
// (entryName); its length the #EXTINF seconds when above 0. Throws a
// Refusal naming the file for a playlist without entries or with more than
// `mostTracks`; the entries past those are counted, not kept.
Disc readPlaylist(std::string_view text, std::string_view name, std::size_t mostTracks);

}  // namespace cdinsert::tracks
