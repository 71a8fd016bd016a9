#pragma once
// A folder of audio files, as most rips are today, read with TagLib.
#include <cstddef>
#include <string>
#include <vector>

#include "tracks/disc.h"

namespace cdinsert::tracks {

// The most audio files a folder may hold: a CD holds 99 tracks, and a card
// lists fewer still, so reading stops past it.
inline constexpr std::size_t kMostAudioFiles = 99;

// The discs of the audio files in the folder at `path` and its subfolders
// (files whose extension TagLib knows and in which it finds audio; every
// other file is passed over), in the order of their DISCNUMBER, then their
// TRACKNUMBER (files without one after those with one), then their path. A
// file without a disc number belongs to the first disc; each disc number
// found makes a disc of its own. A disc's title is its ALBUM, its performer
// its ALBUMARTIST, else the ARTIST all its tracks share; its name is the
// folder's. A track's number is its TRACKNUMBER, else its place on its disc;
// its title its TITLE, else its file name without extension and without a
// leading number of its own ("01 - ", "01. ", "01_", "01 "); its performer
// its ARTIST. A folder that cannot be read, with no audio file in it, or
// with more than kMostAudioFiles named like audio, or more than `mostTracks`
// that hold audio (reading stops at the first past it), is a thrown Refusal
// naming it.
std::vector<Disc> readAudioFolder(const std::string& path, std::size_t mostTracks);

}  // namespace cdinsert::tracks
