#include "tracks/audio_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

#include "errors/refusal.h"
#include "tracks/tagged_file.h"

namespace cdinsert::tracks {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kMostTracks = 6;  // the set's six tracks, and no more

std::string rip(const std::string& relative) {
  return std::string(CDINSERT_RIPS) + "/" + relative;
}

// A track as a row would show it: number, performer, title, whole seconds.
std::string shown(const Track& track) {
  const std::string seconds =
      track.milliseconds ? std::to_string((*track.milliseconds + 500) / 1000) + "s" : "-";
  return std::to_string(track.number) + " " + track.performer + " / " + track.title + " " + seconds;
}

std::vector<std::string> shown(const Disc& disc) {
  std::vector<std::string> rows{disc.title + " | " + disc.performer + " | " + disc.name};
  for (const Track& track : disc.tracks) rows.push_back(shown(track));
  return rows;
}

// A scratch folder of the test's own, removed after it.
class ScratchFolder {
 public:
  ScratchFolder() : path_((fs::temp_directory_path() / "cdinsert-tracks-XXXXXX").string()) {
    if (::mkdtemp(path_.data()) == nullptr) std::abort();
  }
  ~ScratchFolder() { fs::remove_all(path_); }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

TEST(AudioFolder, EachFormatGivesItsTagsAndLength) {
  const std::vector<std::string> pixies{"Doolittle | Pixies | ", "1 Pixies / Debaser 1s",
                                        "2 Pixies / Wave of Mutilation 1s"};
  for (const std::string kind : {"mp3", "ogg", "opus", "wv"}) {
    SCOPED_TRACE(kind);
    const std::vector<Disc> discs = readAudioFolder(rip("formats/" + kind), kMostTracks);
    ASSERT_EQ(discs.size(), 1u);
    std::vector<std::string> expected = pixies;
    expected[0] += kind;
    EXPECT_EQ(shown(discs[0]), expected);
  }
  // Performers that differ leave the disc without one.
  const std::vector<Disc> flac = readAudioFolder(rip("formats/flac/"), kMostTracks);
  ASSERT_EQ(flac.size(), 1u);
  EXPECT_EQ(shown(flac[0]),
            (std::vector<std::string>{"Doolittle |  | flac", "1 Pixies / Debaser 1s",
                                      "2 Pixies / Wave of Mutilation 1s",
                                      "3 Frank Black / Here Comes Your Man 1s"}));
}

// Two discs in subfolders, beside a picture, a log, a cue sheet and files
// named like audio that hold none; disc 2 has a track without TITLE (its
// file name stands in) and one without TRACKNUMBER (after the numbered ones,
// numbered by its place).
TEST(AudioFolder, DiscNumbersMakeASet) {
  const std::vector<Disc> discs = readAudioFolder(rip("set"), kMostTracks);
  ASSERT_EQ(discs.size(), 2u);
  EXPECT_EQ(shown(discs[0]),
            (std::vector<std::string>{
                "Rumours (Live) | Fleetwood Mac | set", "1 Fleetwood Mac / Second Hand News 1s",
                "2 Fleetwood Mac / Caf\xC3\xA9 Dreams 1s", "3 Fleetwood Mac / Don't Stop 1s"}));
  EXPECT_EQ(shown(discs[1]),
            (std::vector<std::string>{
                "Rumours (Live) | Fleetwood Mac | set", "1 Fleetwood Mac / Go Your Own Way 1s",
                "2 Christine McVie / Songbird 1s", "3 Fleetwood Mac / The Chain 1s"}));
}

// Files without tags, in the order of their paths, titled by their names.
TEST(AudioFolder, UntaggedFilesAreTitledByTheirNames) {
  const ScratchFolder folder;
  const std::vector<std::string> names{"01 - Alpha.flac", "02. Beta.flac", "03_Gamma.flac",
                                       "04 Delta.flac",   "05.flac",       "Intro.FLAC"};
  for (const std::string& name : names) fs::copy_file(rip("beside/disc.flac"), folder / name);
  const std::vector<Disc> discs = readAudioFolder(folder.path(), kMostTracks);
  ASSERT_EQ(discs.size(), 1u);
  EXPECT_EQ(shown(discs[0]),
            (std::vector<std::string>{" |  | " + fs::path(folder.path()).filename().string(),
                                      "1  / Alpha 1s", "2  / Beta 1s", "3  / Gamma 1s",
                                      "4  / Delta 1s", "5  / 05 1s", "6  / Intro 1s"}));
}

struct RefusedFolder {
  std::string name;
  std::function<std::string(const ScratchFolder&)> make;  // the path to read
  std::string problem;                                    // after the path and ": "
};

TEST(AudioFolder, RefusesWhatIsNoFolderOfAudio) {
  const std::vector<RefusedFolder> cases{
      {"no audio", [](const ScratchFolder&) { return rip("empty"); },
       "no audio file in it or its folders"},
      {"missing", [](const ScratchFolder& f) { return f / "gone"; }, "No such file or directory"},
      {"a file", [](const ScratchFolder&) { return rip("set/rip.log"); }, "Not a directory"},
      {"too many",
       [](const ScratchFolder& f) {
         for (int i = 0; i < 100; ++i) std::ofstream(f / (std::to_string(i) + ".mp3"));
         return f.path();
       },
       "more than 99 audio files in it; a CD holds 99 tracks"},
      {"more than the card",
       [](const ScratchFolder& f) {
         for (int i = 0; i < 7; ++i)
           fs::copy_file(rip("beside/disc.flac"), f / (std::to_string(i) + ".flac"));
         return f.path();
       },
       "7 tracks; a card holds 6 at most"},
  };
  for (const RefusedFolder& refused : cases) {
    SCOPED_TRACE(refused.name);
    const ScratchFolder folder;
    const std::string path = refused.make(folder);
    try {
      readAudioFolder(path, kMostTracks);
      ADD_FAILURE() << "not refused";
    } catch (const errors::Refusal& refusal) {
      EXPECT_EQ(refusal.what(), path + ": " + refused.problem);
    }
  }
}

// A FIFO named like audio would block whoever opens it: passed over in a
// folder, refused when given itself, and never opened.
TEST(AudioFolder, FifosAreNeverOpened) {
  const ScratchFolder folder;
  fs::copy_file(rip("beside/disc.flac"), folder / "01.flac");
  ASSERT_EQ(::mkfifo((folder / "02.flac").c_str(), 0600), 0);
  EXPECT_EQ(readAudioFolder(folder.path(), kMostTracks).at(0).tracks.size(), 1u);
  EXPECT_THROW(readTaggedFile(folder / "02.flac"), errors::Refusal);
}

}  // namespace
}  // namespace cdinsert::tracks
