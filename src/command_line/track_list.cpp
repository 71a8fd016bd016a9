#include "command_line/track_list.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "command_line/insert_list.h"
#include "command_line/report_line.h"
#include "errors/refusal.h"
#include "os/message_text.h"
#include "print/cover_rows.h"
#include "tracks/cue_sheet.h"
#include "tracks/input_text.h"
#include "tracks/playlist.h"
#include "tracks/track_count.h"

namespace cdinsert::command_line {

namespace {

constexpr std::size_t kNameShown = 200;
constexpr std::string_view kContinued = "   ";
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

tracks::Disc readDisc(std::string_view text, TrackFormat format, std::string_view name) {
  if (format == TrackFormat::kPlaylist) return tracks::readPlaylist(text, name, kMostLines);
  return tracks::readCueSheet(text, name, kMostLines).disc;
}

// The spine title: the given one; else the disc's performer and title
// when they fit, else its title, else its name.
std::string spineTitle(const tracks::Disc& disc, const std::optional<std::string>& given,
                       std::string& bytes) {
  if (given) return toCodePage437(*given, kLongestTitle, "--title", "", bytes);
  if (!disc.performer.empty() && !disc.title.empty() &&
      toCodePage437(disc.performer + " - " + disc.title, kLongestTitle, "", "", bytes).empty())
    return "";
  const std::string chosen = !disc.title.empty() ? disc.title : disc.name;
  const std::string problem = toCodePage437(
      chosen, kLongestTitle, "the title '" + os::printable(chosen, kNameShown) + "'", "", bytes);
  return problem.empty() ? "" : problem + std::string(kGiveTitle);
}

// The track lines as the card's rows, or a problem.
std::string trackRows(const tracks::Disc& disc, std::vector<std::string>& rows) {
  for (const tracks::Track& track : disc.tracks) {
    std::string bytes;
    const std::string problem = toCodePage437(trackLine(track, disc), std::string::npos,
                                              "track " + std::to_string(track.number), "", bytes);
    if (!problem.empty()) return problem;
    for (std::string& row : wrapTrackLine(bytes)) rows.push_back(std::move(row));
  }
  if (rows.size() <= kMostLines) return "";
  return std::to_string(rows.size()) + " rows for " + tracks::counted(disc.tracks.size(), "track") +
         "; a card has " + std::to_string(kMostLines);
}

}  // namespace

std::vector<std::string> wrapTrackLine(std::string_view line) {
  constexpr std::size_t kContinuedRoom = kLongestNormalWidthLine - kContinued.size();
  std::vector<std::string> rows;
  std::string_view prefix;
  for (;;) {
    const std::size_t room = kLongestNormalWidthLine - prefix.size();
    if (line.size() <= room) {
      rows.push_back(std::string(prefix) + std::string(line));
      return rows;
    }
    // A word too long for any row is cut here rather than moved on, where
    // it would be cut all the same.
    const std::size_t space = line.rfind(' ', room);
    const std::size_t wordEnd = std::min(line.find(' ', space + 1), line.size());
    const bool breaks = space != line.npos && space > 0 && wordEnd - (space + 1) <= kContinuedRoom;
    rows.push_back(std::string(prefix) + std::string(line.substr(0, breaks ? space : room)));
    line.remove_prefix(breaks ? space + 1 : room);
    if (line.empty()) return rows;
    prefix = kContinued;
  }
}

InsertCheck discInsert(const tracks::Disc& disc, std::string_view name,
                       const std::optional<std::string>& title) {
  InsertCheck check;
  std::string problem = spineTitle(disc, title, check.insert.title);
  if (problem.empty()) problem = trackRows(disc, check.insert.lines);
  if (problem.empty()) return check;
  return {{}, tracks::shownName(name) + ": " + problem};
}

InsertCheck trackInsertFromText(std::string bytes, TrackFormat format, std::string_view name,
                                const std::optional<std::string>& title) {
  try {
    const tracks::InputText input = tracks::readInputText(std::move(bytes), name, std::nullopt);
    return discInsert(readDisc(input.text, format, name), name, title);
  } catch (const Refusal& refusal) {
    return {{}, refusal.what()};
  }
}

tracks::Disc readTrackList(const std::string& path, const std::optional<std::string>& encoding) {
  std::string extension = path.substr(std::min(path.rfind('.'), path.size()));
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  const bool cue = extension == ".cue";
  if (!cue && extension != ".m3u" && extension != ".m3u8")
    throw Refusal(tracks::shownName(path) +
                  ": neither a cue sheet (.cue) nor a playlist (.m3u, .m3u8)");
  FileText file = readWholeFile(path);
  if (!file.problem.empty()) throw Refusal(file.problem);
  const tracks::InputText input = tracks::readInputText(std::move(file.text), path, encoding);
  if (!input.notice.empty()) reportLine(std::string(kReportPrefix) + input.notice);
  return readDisc(input.text, cue ? TrackFormat::kCueSheet : TrackFormat::kPlaylist, path);
}

}  // namespace cdinsert::command_line
