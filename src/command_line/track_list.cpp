#include "command_line/track_list.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <vector>

#include "command_line/report_line.h"
#include "command_line/track_time.h"
#include "cp437/from_utf8.h"
#include "errors/refusal.h"
#include "files/input_file.h"
#include "os/message_text.h"
#include "print/insert.h"
#include "tracks/audio_file.h"
#include "tracks/audio_folder.h"
#include "tracks/cue_sheet.h"
#include "tracks/input_text.h"
#include "tracks/playlist.h"
#include "tracks/tagged_file.h"

namespace cdinsert::command_line {

namespace {

using files::kNameShown;

constexpr std::string_view kGiveTitle = "; give one with --title";

std::string numbered(int number, const std::string& text) {
  char digits[24];
  std::snprintf(digits, sizeof digits, "%02d", number);
  return text.empty() ? std::string(digits) : digits + (" " + text);
}

// A track's line: "PERFORMER - TITLE" when its performer is not the disc's.
std::string trackLine(const tracks::Track& track, const tracks::Disc& disc) {
  const bool otherPerformer = !track.performer.empty() && track.performer != disc.performer;
  return numbered(track.number, otherPerformer && !track.title.empty()
                                    ? track.performer + " - " + track.title
                                    : track.title);
}

// The readers keep no more tracks than a card has rows in two columns: one
// more is counted, not kept, and refused.
tracks::Disc readDisc(std::string_view text, TrackFormat format, std::string_view name) {
  if (format == TrackFormat::kPlaylist) return tracks::readPlaylist(text, name, kTwoColumnRows);
  return tracks::readCueSheet(text, name, kTwoColumnRows).disc;
}

// `text` as a title in code page 437 when it is one that prints.
std::optional<std::string> printableTitle(std::string_view text) {
  cp437::Cp437Text converted = cp437::cp437FromUtf8(text);
  if (converted.fault != cp437::Cp437Fault::kNone || converted.bytes.size() > kLongestTitle)
    return std::nullopt;
  NearestFormTally::note(converted);
  return std::move(converted.bytes);
}

// The spine title: the given one; else the disc's performer and title
// when they fit, else its title, else its name.
std::string spineTitle(const tracks::Disc& disc, const std::optional<std::string>& given) {
  if (given) return toCodePage437(*given, kLongestTitle, "--title", "");
  if (!disc.performer.empty() && !disc.title.empty())
    if (std::optional<std::string> both = printableTitle(disc.performer + " - " + disc.title))
      return std::move(*both);
  const std::string& chosen = !disc.title.empty() ? disc.title : disc.name;
  try {
    return toCodePage437(chosen, kLongestTitle,
                         "the title '" + os::printable(chosen, kNameShown) + "'", "");
  } catch (const errors::Refusal& refusal) {
    throw errors::Refusal(refusal.what() + std::string(kGiveTitle));
  }
}

// A disc's tracks as the insert's entries, after its heading in a set;
// `texts` gathers every character without a form, to be named at once.
void addTrackEntries(const tracks::Disc& disc, bool times, CodePage437Texts& texts,
                     std::vector<BodyEntry>& entries) {
  for (const tracks::Track& track : disc.tracks)
    entries.emplace_back(texts.convert(trackLine(track, disc), std::string::npos,
                                       "track " + std::to_string(track.number), ""),
                         times && track.milliseconds ? trackTime(*track.milliseconds) : "");
}

// The front card: the disc's own title and performer; without a title of
// the disc's, the spine title as given, else the disc's name.
FrontText frontCard(const tracks::Disc& disc, const std::optional<std::string>& given,
                    const FrontRequest& request) {
  const std::string& title = !disc.title.empty() ? disc.title : given ? *given : disc.name;
  return checkFront(title, disc.performer, request);
}

// The insert of the discs, checked with the layout rule; a set's spine
// and front card are its first disc's.
Insert checkedInsert(const std::vector<tracks::Disc>& discs, const TrackOptions& options) {
  Insert insert;
  insert.title = spineTitle(discs.front(), options.title);
  CodePage437Texts texts;
  for (std::size_t i = 0; i < discs.size(); ++i) {
    if (discs.size() > 1) insert.entries.emplace_back("Disc " + std::to_string(i + 1), "", true);
    addTrackEntries(discs[i], options.times, texts, insert.entries);
  }
  texts.finish();
  insert.entryKind = EntryKind::kTrack;
  layOut(insert);
  if (options.front) insert.front = frontCard(discs.front(), options.title, *options.front);
  return insert;
}

// The insert of the discs, its refusal naming `shown` (names as messages
// show them).
Insert shownInsert(const std::vector<tracks::Disc>& discs, const std::string& shown,
                   const TrackOptions& options) {
  try {
    return checkedInsert(discs, options);
  } catch (const errors::Refusal& refusal) {
    throw errors::Refusal(shown + ": " + refusal.what());
  }
}

bool isFolder(const std::string& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

std::string lowerExtension(const std::string& path) {
  std::string extension = path.substr(std::min(path.rfind('.'), path.size()));
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension;
}

tracks::Disc readTrackList(const std::string& path, bool cue,
                           const std::optional<std::string>& encoding) {
  const tracks::InputText input = tracks::readInputFile(path, encoding);
  if (!input.notice.empty()) reportLine(std::string(kReportPrefix) + input.notice);
  if (!cue) return tracks::readPlaylist(input.text, path, kTwoColumnRows);
  tracks::CueSheet sheet = tracks::readCueSheet(input.text, path, kTwoColumnRows);
  tracks::addLastTrackLengths(sheet, tracks::besideCueSheet(path));
  return std::move(sheet.disc);
}

}  // namespace

Insert discsInsert(const std::vector<tracks::Disc>& discs, std::string_view name,
                   const TrackOptions& options) {
  return shownInsert(discs, tracks::shownName(name), options);
}

Insert discInsert(const tracks::Disc& disc, std::string_view name,
                  const std::optional<std::string>& title,
                  const std::optional<FrontRequest>& front) {
  return discsInsert({disc}, name, {title, std::nullopt, false, front});
}

Insert trackInsertFromText(std::string bytes, TrackFormat format, std::string_view name,
                           const std::optional<std::string>& title,
                           const std::optional<FrontRequest>& front) {
  const tracks::InputText input = tracks::readInputText(std::move(bytes), name, std::nullopt);
  return discInsert(readDisc(input.text, format, name), name, title, front);
}

std::vector<tracks::Disc> readDiscs(const std::string& path,
                                    const std::optional<std::string>& encoding) {
  if (isFolder(path)) return tracks::readAudioFolder(path, kTwoColumnRows);
  const std::string extension = lowerExtension(path);
  if (extension == ".cue" || extension == ".m3u" || extension == ".m3u8")
    return {readTrackList(path, extension == ".cue", encoding)};
  if (tracks::isAudioFileName(path)) return {tracks::readAudioFile(path, kTwoColumnRows)};
  throw errors::Refusal(tracks::shownName(path) +
                        ": neither a cue sheet (.cue), a playlist (.m3u, .m3u8), a folder nor "
                        "an audio file");
}

Insert trackInsert(const std::vector<std::string>& paths, const TrackOptions& options) {
  std::vector<tracks::Disc> discs;
  std::string names;
  for (const std::string& path : paths) {
    for (tracks::Disc& disc : readDiscs(path, options.encoding)) discs.push_back(std::move(disc));
    names += (names.empty() ? "" : ", ") + tracks::shownName(path);
  }
  return shownInsert(discs, names, options);
}

}  // namespace cdinsert::command_line
