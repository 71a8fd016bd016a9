#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace cdinsert::tracks {

// Throws an errors::Refusal when a list of `tracks` tracks holds more than the card
// does (`mostTracks`): "cd.m3u: 100 tracks; a card holds 58 at most".
void refuseMoreTracks(std::size_t tracks, std::size_t mostTracks, std::string_view name);

}  // namespace cdinsert::tracks
