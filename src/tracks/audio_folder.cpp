/*
 * Turns a folder tree of tagged audio files into discs. readAudioFolder collects the paths that
 * look like audio, reads their tags, sorts the files and groups them by disc number, and discOf
 * then builds each disc from its group. The sort has to come before the grouping, since the texts
 * chosen for a disc and the numbers given to untagged tracks follow the order of the files.
 * Problems with the folder end the reading with a Refusal.
 */
#include "tracks/audio_folder.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <string_view>
#include <system_error>
#include <tuple>

#include "errors/refusal.h"
#include "os/message_text.h"
#include "tracks/entry_name.h"
#include "tracks/input_text.h"
#include "tracks/tagged_file.h"
#include "tracks/track_count.h"

namespace cdinsert::tracks {

namespace {

namespace fs = std::filesystem;

constexpr int kUnnumbered = 1000;  // sorts after every track number a tag may hold

struct FolderFile {
  std::string path;
  TaggedFile tags;
};

errors::Refusal folderRefusal(const std::string& path, const std::string& problem) {
  return errors::Refusal(shownName(path) + ": " + problem);
}

// The paths of the files named like audio in `folder` and below it, in no
// particular order; folders reached through links are not entered, so no
// loop of links is walked for ever.
std::vector<std::string> audioFilePaths(const std::string& folder) {
  std::vector<std::string> paths;
  std::string entered = folder;  // the folder an error is met in
  std::error_code error;
  fs::recursive_directory_iterator walk(folder, error);
  for (; !error && walk != fs::recursive_directory_iterator(); walk.increment(error)) {
    const fs::directory_entry& entry = *walk;
    entered = entry.path().native();
    if (!isAudioFileName(entry.path().filename().native())) continue;
    // An error of its own, so that an entry whose kind cannot be told is skipped, while `error`
    // stays for the walk itself and ends it.
    std::error_code kindError;
    if (!entry.is_regular_file(kindError)) continue;
    // Counted by name before any file is opened: the 100th match ends the walk, whether or not it
    // holds audio.
    if (paths.size() == kMostAudioFiles)
      throw folderRefusal(folder, "more than " + std::to_string(kMostAudioFiles) +
                                      " audio files in it; a CD holds " +
                                      std::to_string(kMostAudioFiles) + " tracks");
    paths.push_back(entry.path().native());
  }
  if (error) throw folderRefusal(entered, os::errorText(error.value()));
  return paths;
}

std::string folderName(const std::string& path) {
  // Made absolute and normal first, so that "." gets the real folder's name. A trailing slash
  // leaves an empty file name, as in "/music/rip/", and the name then comes from the parent path
  // "/music/rip": "rip".
  const fs::path whole = fs::absolute(fs::path(path)).lexically_normal();
  const fs::path name = whole.has_filename() ? whole.filename() : whole.parent_path().filename();
  return name.native();
}

auto sortKey(const FolderFile& file) {
  // Tags hold 0 for a missing number. A file without a disc number sorts among those of disc 1,
  // the group it is put in later.
  const int disc = file.tags.discNumber == 0 ? 1 : file.tags.discNumber;
  const int track = file.tags.trackNumber == 0 ? kUnnumbered : file.tags.trackNumber;
  return std::make_tuple(disc, track, std::string_view(file.path));
}

// The ARTIST every file shares, or nothing.
std::string sharedPerformer(const std::vector<const FolderFile*>& files) {
  // `files` must not be empty. A file without an ARTIST counts as a different one, so a single
  // untagged file among tagged ones leaves the disc without a shared performer.
  const std::string& first = files.front()->tags.performer;
  for (const FolderFile* file : files)
    if (file->tags.performer != first) return "";
  return first;
}

// The first value in sorted order that is not empty, so a disc's title and performer may come from
// different files.
std::string firstOf(const std::vector<const FolderFile*>& files, std::string TaggedFile::*field) {
  for (const FolderFile* file : files)
    if (!(file->tags.*field).empty()) return file->tags.*field;
  return "";
}

Disc discOf(const std::vector<const FolderFile*>& files, const std::string& name) {
  Disc disc{
      firstOf(files, &TaggedFile::album), firstOf(files, &TaggedFile::albumPerformer), name, {}};
  if (disc.performer.empty()) disc.performer = sharedPerformer(files);
  for (const FolderFile* file : files) {
    const TaggedFile& tags = file->tags;
    // An untagged track gets its place on the disc: after files tagged 1 and 2, two tracks are
    // already listed and it becomes 3.
    disc.tracks.push_back(
        {tags.trackNumber != 0 ? tags.trackNumber : static_cast<int>(disc.tracks.size() + 1),
         tags.title.empty() ? entryName(fs::path(file->path).filename().native()) : tags.title,
         tags.performer, tags.milliseconds});
  }
  return disc;
}

}  // namespace

std::vector<Disc> readAudioFolder(const std::string& path, std::size_t mostTracks) {
  std::vector<FolderFile> files;
  for (std::string& filePath : audioFilePaths(path)) {
    std::optional<TaggedFile> tags = readTaggedFile(filePath);
    if (!tags) continue;
    // Checked before the file is kept, so no tags are read past the first file over the limit.
    refuseMoreTracks(files.size() + 1, mostTracks, path);
    files.push_back({std::move(filePath), std::move(*tags)});
  }
  if (files.empty()) throw folderRefusal(path, "no audio file in it or its folders");
  // The path is the last part of the key, so files with equal numbers still come in a fixed order.
  std::sort(files.begin(), files.end(),
            [](const FolderFile& a, const FolderFile& b) { return sortKey(a) < sortKey(b); });
  std::map<int, std::vector<const FolderFile*>> byDisc;
  // The groups point into `files`, which must not grow or be reordered from here on. The map hands
  // the discs out by rising number, and gaps make no empty discs: numbers 1 and 3 give two.
  for (const FolderFile& file : files) byDisc[std::max(file.tags.discNumber, 1)].push_back(&file);
  std::vector<Disc> discs;
  const std::string name = folderName(path);
  for (const auto& [number, discFiles] : byDisc) discs.push_back(discOf(discFiles, name));
  return discs;
}

}  // namespace cdinsert::tracks
