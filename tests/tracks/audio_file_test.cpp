#include "tracks/audio_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "errors/refusal.h"

namespace cdinsert::tracks {
namespace {

constexpr std::size_t kMostTracks = 58;

std::string rip(const std::string& relative) {
  return std::string(CDINSERT_RIPS) + "/" + relative;
}

std::string fileText(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// Number, title and milliseconds of each track, "-" for no length.
std::vector<std::string> lengths(const Disc& disc) {
  std::vector<std::string> shown;
  for (const Track& track : disc.tracks)
    shown.push_back(std::to_string(track.number) + " " + track.title + " " +
                    (track.milliseconds ? std::to_string(*track.milliseconds) : "-"));
  return shown;
}

// The image's sheet starts its tracks at 0, 40 and 60 frames of a file of
// one second: 40 and 20 frames, and the 15 frames to the file's end.
TEST(AudioFile, AnImageIsReadAsTheCueSheetItHolds) {
  const Disc disc = readAudioFile(rip("image.flac"), kMostTracks);
  EXPECT_EQ(disc.title, "Surfer Rosa");
  EXPECT_EQ(disc.performer, "Pixies");
  EXPECT_EQ(lengths(disc), (std::vector<std::string>{"1 Bone Machine 533", "2 Break My Body 267",
                                                     "3 Something Against You 200"}));
}

TEST(AudioFile, RefusesAFileWithoutACueSheetOrAudio) {
  const struct {
    std::string path;
    std::string problem;
  } cases[] = {
      {rip("plain.flac"), "no cue sheet in it (a CUESHEET tag); give its folder (" +
                              std::string(CDINSERT_RIPS) + ") to list the folder's files"},
      {rip("set/CD2/notes.mp3"), "TagLib finds no audio in it"},
      {rip("set/CD2/gone.flac"), "No such file or directory"},
  };
  for (const auto& refused : cases) {
    SCOPED_TRACE(refused.path);
    try {
      readAudioFile(refused.path, kMostTracks);
      ADD_FAILURE() << "not refused";
    } catch (const errors::Refusal& refusal) {
      EXPECT_EQ(refusal.what(), refused.path + ": " + refused.problem);
    }
  }
}

// disc.flac (one second) is beside the sheet, gone.wav is not: 37 frames,
// then the rest of disc.flac, then no length.
TEST(AudioFile, TheLastTrackOfAFileRunsToTheEndOfTheFileBeside) {
  const std::string path = rip("beside/disc.cue");
  CueSheet sheet = readCueSheet(fileText(path), path, kMostTracks);
  addLastTrackLengths(sheet, besideCueSheet(path));
  EXPECT_EQ(lengths(sheet.disc), (std::vector<std::string>{"1  493", "2  507", "3  -"}));
}

TEST(AudioFile, LastTrackLengthsAreTheFileLessTheStart) {
  const struct {
    std::optional<std::int64_t> startFrames;
    std::optional<std::int64_t> fileMilliseconds;
    std::string length;
  } cases[] = {
      {0, 1000, "1000"},
      {74, 1000, "13"},  // 1000 - 986.7 ms
      {75, 1000, "-"},   // the file ends where the track starts
      {4 * 60 * 75 + 33 * 75 + 12, 3600 * 1000 + 1, "3326841"},  // 4:33.16 into an hour
      {std::nullopt, 1000, "-"},                                 // no INDEX 01
      {0, std::nullopt, "-"},                                    // the file is not found
  };
  for (const auto& length : cases) {
    CueSheet sheet{{"", "", "", {{1, "", "", std::nullopt}}},
                   {{"a.wav", length.startFrames, true}}};
    addLastTrackLengths(sheet, [&](const std::string& file) {
      EXPECT_EQ(file, "a.wav");
      return length.fileMilliseconds;
    });
    EXPECT_EQ(lengths(sheet.disc), std::vector<std::string>{"1  " + length.length});
  }
}

}  // namespace
}  // namespace cdinsert::tracks
