#include "command_line/track_list.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <vector>

#include "command_line/report_line.h"
#include "cp437/from_utf8.h"
#include "errors/refusal.h"
#include "files/input_file.h"
#include "os/message_text.h"
#include "print/insert.h"
#include "tracks/cue_sheet.h"
#include "tracks/input_text.h"
#include "tracks/playlist.h"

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

// The track lines as the insert's entries.
// Every character without a form, of every track, is named at once.
std::vector<BodyEntry> trackEntries(const tracks::Disc& disc) {
  std::vector<BodyEntry> entries;
  CodePage437Texts texts;
  for (const tracks::Track& track : disc.tracks)
    entries.push_back({texts.convert(trackLine(track, disc), std::string::npos,
                                     "track " + std::to_string(track.number), "")});
  texts.finish();
  return entries;
}

// The front card: the disc's own title and performer; without a title of
// the disc's, the spine title as given, else the disc's name.
FrontText frontCard(const tracks::Disc& disc, const std::optional<std::string>& given,
                    const FrontRequest& request) {
  const std::string& title = !disc.title.empty() ? disc.title : given ? *given : disc.name;
  return checkFront(title, disc.performer, request);
}

// The insert of a disc, checked with the layout rule.
Insert checkedInsert(const tracks::Disc& disc, const std::optional<std::string>& title,
                     const std::optional<FrontRequest>& front) {
  Insert insert;
  insert.title = spineTitle(disc, title);
  insert.entries = trackEntries(disc);
  insert.entryKind = EntryKind::kTrack;
  layOut(insert);
  if (front) insert.front = frontCard(disc, title, *front);
  return insert;
}

}  // namespace

Insert discInsert(const tracks::Disc& disc, std::string_view name,
                  const std::optional<std::string>& title,
                  const std::optional<FrontRequest>& front) {
  try {
    return checkedInsert(disc, title, front);
  } catch (const errors::Refusal& refusal) {
    throw errors::Refusal(tracks::shownName(name) + ": " + refusal.what());
  }
}

Insert trackInsertFromText(std::string bytes, TrackFormat format, std::string_view name,
                           const std::optional<std::string>& title,
                           const std::optional<FrontRequest>& front) {
  const tracks::InputText input = tracks::readInputText(std::move(bytes), name, std::nullopt);
  return discInsert(readDisc(input.text, format, name), name, title, front);
}

Insert trackInsert(const std::string& path, const std::optional<std::string>& title,
                   const std::optional<std::string>& encoding,
                   const std::optional<FrontRequest>& front) {
  std::string extension = path.substr(std::min(path.rfind('.'), path.size()));
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  const bool cue = extension == ".cue";
  if (!cue && extension != ".m3u" && extension != ".m3u8")
    throw errors::Refusal(tracks::shownName(path) +
                          ": neither a cue sheet (.cue) nor a playlist (.m3u, .m3u8)");
  const tracks::InputText input = tracks::readInputFile(path, encoding);
  if (!input.notice.empty()) reportLine(std::string(kReportPrefix) + input.notice);
  return discInsert(
      readDisc(input.text, cue ? TrackFormat::kCueSheet : TrackFormat::kPlaylist, path), path,
      title, front);
}

}  // namespace cdinsert::command_line
