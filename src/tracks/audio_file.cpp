/*
 * Fills in the track lengths a cue sheet alone cannot tell, and turns an audio file with an
 * embedded sheet into a disc. readAudioFile gets TagLib's reading and hands it to
 * embeddedCueSheetDisc, which parses the sheet and lets addLastTrackLengths ask a callback for
 * file lengths. For a sheet that lies beside its audio, besideCueSheet makes such a callback.
 */
#include "tracks/audio_file.h"

#include <filesystem>
#include <map>
#include <memory>

#include "errors/refusal.h"
#include "tracks/input_text.h"

namespace cdinsert::tracks {

namespace {

namespace fs = std::filesystem;

constexpr std::int64_t kFramesPerSecond = 75;

}  // namespace

void addLastTrackLengths(CueSheet& sheet, const FileLength& fileLength) {
  for (std::size_t i = 0; i < sheet.audio.size(); ++i) {
    const CueAudio& audio = sheet.audio[i];
    if (!audio.lastInFile || !audio.startFrames) continue;
    const std::optional<std::int64_t> file = fileLength(audio.file);
    // The file's milliseconds less the start's, rounded as frames are.
    const std::int64_t start = *audio.startFrames * 1000;
    // Both sides count 75ths of a millisecond, so the division at the end is the only rounding: a
    // 1000 ms file with a start at frame 1 gives 75000 - 1000 = 74000, and (74000 + 37) / 75 =
    // 987.
    if (file && *file * kFramesPerSecond > start)
      sheet.disc.tracks[i].milliseconds =
          (*file * kFramesPerSecond - start + kFramesPerSecond / 2) / kFramesPerSecond;
  }
}

FileLength besideCueSheet(const std::string& cuePath) {
  const fs::path folder = fs::path(cuePath).parent_path();
  // Copies of the returned function share this map; a file without a known length is remembered
  // too, so it is not tried again.
  auto known = std::make_shared<std::map<std::string, std::optional<std::int64_t>>>();
  return [folder, known](const std::string& file) {
    const auto found = known->find(file);
    if (found != known->end()) return found->second;
    return (*known)[file] = audioLength((folder / file).native());
  };
}

Disc readAudioFile(const std::string& path, std::size_t mostTracks) {
  const std::optional<TaggedFile> file = readTaggedFile(path);
  if (!file) throw errors::Refusal(shownName(path) + ": TagLib finds no audio in it");
  return embeddedCueSheetDisc(*file, path, mostTracks);
}

Disc embeddedCueSheetDisc(const TaggedFile& file, const std::string& path, std::size_t mostTracks) {
  if (file.cueSheet.empty()) {
    const std::string folder = fs::path(path).parent_path().native();
    throw errors::Refusal(
        shownName(path) + ": no cue sheet in it (a CUESHEET tag); give its folder (" +
        shownName(folder.empty() ? "." : folder) + ") to list the folder's files");
  }
  const std::string name = fs::path(path).filename().native();
  CueSheet sheet = readCueSheet(file.cueSheet, path, mostTracks, name);
  addLastTrackLengths(sheet, [&](const std::string&) { return file.milliseconds; });
  // A member is not moved implicitly on return; std::move spares copying the tracks.
  return std::move(sheet.disc);
}

}  // namespace cdinsert::tracks
