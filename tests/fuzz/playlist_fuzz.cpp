// Playlists of any bytes through the playlist reader and the track list rules.
#include "fuzz/track_list_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  cdinsert::fuzz::checkTrackList(data, size, cdinsert::command_line::TrackFormat::kPlaylist, true);
  return 0;
}
