/*
 * Turns a track count above the card's limit into a thrown Refusal that names the file; a count
 * equal to the limit passes.
 */
#include "tracks/track_count.h"

#include "errors/refusal.h"
#include "os/message_text.h"
#include "tracks/input_text.h"

namespace cdinsert::tracks {

void refuseMoreTracks(std::size_t tracks, std::size_t mostTracks, std::string_view name) {
  if (tracks <= mostTracks) return;
  throw errors::Refusal(shownName(name) + ": " + os::counted(tracks, "track") + "; a card holds " +
                        std::to_string(mostTracks) + " at most");
}

}  // namespace cdinsert::tracks
