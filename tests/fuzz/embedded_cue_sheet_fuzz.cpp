// Any bytes as the cue sheet an audio file holds (its CUESHEET tag), made a
// disc as an image's is: within the card's tracks, each length at least 0
// (libcue takes positions of any number of minutes, so no more is known of
// a length). Read once each, as the cue sheet target
// is: libcue keeps state from a reading that failed into the next.
#include <cstdint>
#include <cstdlib>

#include "errors/refusal.h"
#include "tracks/audio_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  constexpr std::size_t kMostTracks = 58;
  constexpr std::int64_t kImageLength = 74 * 60 * 1000;
  cdinsert::tracks::TaggedFile image;
  image.cueSheet.assign(reinterpret_cast<const char*>(data), size);
  image.milliseconds = kImageLength;
  try {
    const cdinsert::tracks::Disc disc =
        cdinsert::tracks::embeddedCueSheetDisc(image, "f.flac", kMostTracks);
    if (disc.tracks.empty() || disc.tracks.size() > kMostTracks) std::abort();
    for (const cdinsert::tracks::Track& track : disc.tracks)
      if (track.milliseconds && *track.milliseconds < 0) std::abort();
  } catch (const cdinsert::errors::Refusal&) {
  }
  return 0;
}
