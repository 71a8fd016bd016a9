#include "tracks/track_count.h"

#include "errors/refusal.h"
#include "tracks/input_text.h"

namespace cdinsert::tracks {

std::string counted(std::size_t count, std::string_view noun) {
  return std::to_string(count) + " " + std::string(noun) + (count == 1 ? "" : "s");
}

void refuseMoreTracks(std::size_t tracks, std::size_t mostTracks, std::string_view name) {
  if (tracks <= mostTracks) return;
  throw Refusal(shownName(name) + ": " + counted(tracks, "track") + "; a card holds " +
                std::to_string(mostTracks) + " at most");
}

}  // namespace cdinsert::tracks
