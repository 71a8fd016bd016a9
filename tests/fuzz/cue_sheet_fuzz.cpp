// Cue sheets of any bytes through libcue and the track list rules. Read once
// each: libcue keeps state from a reading that failed (the file name last
// seen, the lexer's state) into the next, which a run of the program, with
// its one cue sheet, never meets.
#include "fuzz/track_list_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  cdinsert::fuzz::checkTrackList(data, size, cdinsert::command_line::TrackFormat::kCueSheet, false);
  return 0;
}
