#include "command_line/track_list.h"

#include <fcntl.h>
#include <iconv.h>
#include <libcue.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <memory>

#include "command_line/insert_list.h"
#include "os/message_text.h"
#include "os/unique_fd.h"
#include "print/cover_rows.h"

namespace cdinsert::command_line {

namespace {

constexpr std::size_t kNameShown = 200;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kContinued = "   ";
constexpr std::string_view kGiveTitle = "; give one with --title";

// A track list as read: UTF-8 texts, not yet checked.
struct TrackList {
  std::vector<std::string> titles;  // the spine titles found, the one to prefer first
  std::vector<std::string> lines;   // "01 Bone Machine", one per track
  FrontText disc;                   // the disc's own title and performer, each by itself
  std::string problem;
};

std::string trimmed(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return std::string(text);
}

// A path's file name without its folder ('/' or, from a playlist made on
// Windows, '\') and its extension.
std::string stem(std::string_view path) {
  const std::size_t slash = path.find_last_of("/\\");
  if (slash != path.npos) path.remove_prefix(slash + 1);
  const std::size_t dot = path.rfind('.');
  if (dot != path.npos && dot > 0) path = path.substr(0, dot);
  return std::string(path);
}

std::string numbered(std::size_t number, const std::string& text) {
  char digits[24];
  std::snprintf(digits, sizeof digits, "%02zu", number);
  return text.empty() ? std::string(digits) : digits + (" " + text);
}

// The place (from 1) of the first byte of `text` that is not UTF-8, or 0.
std::size_t firstInvalidUtf8(std::string_view text) {
  const iconv_t converter = iconv_open("UTF-32LE", "UTF-8");
  if (converter == reinterpret_cast<iconv_t>(-1)) return 0;
  char* in = const_cast<char*>(text.data());
  std::size_t inLeft = text.size();
  std::size_t invalid = 0;
  while (inLeft > 0 && invalid == 0) {
    char out[4096];
    char* to = out;
    std::size_t outLeft = sizeof out;
    if (iconv(converter, &in, &inLeft, &to, &outLeft) == static_cast<std::size_t>(-1) &&
        errno != E2BIG)
      invalid = static_cast<std::size_t>(in - text.data()) + 1;
  }
  iconv_close(converter);
  return invalid;
}

// libcue's parser tells what it trips over on standard error, a line for
// each bad byte; the user hears what is wrong from the program instead.
class QuietStandardError {
 public:
  QuietStandardError() : saved_(::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3)) {
    std::fflush(stderr);
    const os::UniqueFd null(::open("/dev/null", O_WRONLY | O_CLOEXEC));
    if (saved_.valid() && null.valid()) ::dup2(null.get(), STDERR_FILENO);
  }
  ~QuietStandardError() {
    std::fflush(stderr);
    if (saved_.valid()) ::dup2(saved_.get(), STDERR_FILENO);
  }
  QuietStandardError(const QuietStandardError&) = delete;
  QuietStandardError& operator=(const QuietStandardError&) = delete;

 private:
  os::UniqueFd saved_;
};

struct CdDelete {
  void operator()(Cd* cd) const { cd_delete(cd); }
};

std::string cdText(Cdtext* text, Pti pti) {
  const char* value = text != nullptr ? cdtext_get(pti, text) : nullptr;
  return value != nullptr ? trimmed(value) : "";
}

TrackList readCueSheet(const std::string& text) {
  TrackList list;
  std::unique_ptr<Cd, CdDelete> cd;
  {
    const QuietStandardError quiet;
    cd.reset(cue_parse_string(text.c_str()));
  }
  if (!cd) return {{}, {}, {}, "libcue cannot read it as a cue sheet"};
  Cdtext* disc = cd_get_cdtext(cd.get());
  const std::string performer = cdText(disc, PTI_PERFORMER);
  const std::string title = cdText(disc, PTI_TITLE);
  if (!performer.empty() && !title.empty()) list.titles.push_back(performer + " - " + title);
  if (!title.empty()) list.titles.push_back(title);
  list.disc = {title, performer};
  for (int i = 1; i <= cd_get_ntrack(cd.get()); ++i) {
    const Track* track = cd_get_track(cd.get(), i);
    if (track == nullptr || track_get_mode(track) != MODE_AUDIO) continue;
    Cdtext* own = track_get_cdtext(track);
    const std::string trackTitle = cdText(own, PTI_TITLE);
    const std::string trackPerformer = cdText(own, PTI_PERFORMER);
    const bool otherPerformer = !trackPerformer.empty() && trackPerformer != performer;
    list.lines.push_back(numbered(
        static_cast<std::size_t>(i),
        otherPerformer && !trackTitle.empty() ? trackPerformer + " - " + trackTitle : trackTitle));
  }
  if (list.lines.empty()) list.problem = "no audio track in it";
  return list;
}

TrackList readPlaylist(std::string_view text) {
  TrackList list;
  std::string entryTitle;
  while (!text.empty()) {
    const std::size_t end = std::min(text.find('\n'), text.size());
    const std::string line = trimmed(text.substr(0, end));
    text.remove_prefix(std::min(end + 1, text.size()));
    if (line.starts_with("#EXTINF:")) {
      const std::size_t comma = line.find(',');
      entryTitle = comma == line.npos ? "" : trimmed(std::string_view(line).substr(comma + 1));
    } else if (line.starts_with("#PLAYLIST:")) {
      list.titles = {trimmed(std::string_view(line).substr(10))};
    } else if (!line.empty() && !line.starts_with('#')) {
      list.lines.push_back(
          numbered(list.lines.size() + 1, entryTitle.empty() ? stem(line) : entryTitle));
      entryTitle.clear();
    }
  }
  if (list.titles.size() == 1 && list.titles.front().empty()) list.titles.clear();
  if (!list.titles.empty()) list.disc.title = list.titles.front();
  if (list.lines.empty()) list.problem = "no entry in it";
  return list;
}

// The spine title: the given one; else the cue sheet's performer and title
// when they fit, else the title found, else the file's name.
std::string spineTitle(const TrackList& list, std::string_view name,
                       const std::optional<std::string>& given, std::string& bytes) {
  if (given) return toCodePage437(*given, kLongestTitle, "--title", "", bytes);
  if (list.titles.size() == 2 &&
      toCodePage437(list.titles[0], kLongestTitle, "", "", bytes).empty())
    return "";
  const std::string chosen = list.titles.empty() ? stem(name) : list.titles.back();
  const std::string problem = toCodePage437(
      chosen, kLongestTitle, "the title '" + os::printable(chosen, kNameShown) + "'", "", bytes);
  return problem.empty() ? "" : problem + std::string(kGiveTitle);
}

// The front card's own texts: the disc's title and performer; without a
// title of the disc's, the spine title as given, else the file's name.
FrontText frontOf(const TrackList& list, std::string_view name,
                  const std::optional<std::string>& given) {
  FrontText front = list.disc;
  if (front.title.empty()) front.title = given.value_or(stem(name));
  return front;
}

// The track lines as the card's rows, or a problem.
std::string trackRows(const TrackList& list, std::vector<std::string>& rows) {
  for (std::size_t i = 0; i < list.lines.size(); ++i) {
    std::string bytes;
    const std::string problem = toCodePage437(list.lines[i], std::string::npos,
                                              "track " + std::to_string(i + 1), "", bytes);
    if (!problem.empty()) return problem;
    for (std::string& row : wrapTrackLine(bytes)) rows.push_back(std::move(row));
  }
  if (rows.size() <= kMostLines) return "";
  return std::to_string(rows.size()) + " rows for " + std::to_string(list.lines.size()) +
         " tracks; a card has " + std::to_string(kMostLines);
}

}  // namespace

// libcue 2.2 leaves what it had parsed of a cue sheet with a syntax error
// unfreed; once per run, so no fault of ours for LeakSanitizer to report.
#if defined(__SANITIZE_ADDRESS__)
#define CDINSERT_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CDINSERT_LEAK_CHECKED 1
#endif
#endif
#ifdef CDINSERT_LEAK_CHECKED
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libcue.so\n";
}
// Standard error is the user's: no summary of the suppressions there.
extern "C" const char* __lsan_default_options() {
  return "print_suppressions=0";
}
#endif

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

InsertCheck trackInsertFromText(std::string_view text, TrackFormat format, std::string_view name,
                                const std::optional<std::string>& title,
                                const std::optional<FrontRequest>& front) {
  const std::string shown = os::printable(name, kNameShown);
  const auto refused = [&](const std::string& problem) {
    return InsertCheck{{}, shown + ": " + problem};
  };
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  if (const std::size_t invalid = firstInvalidUtf8(text); invalid != 0)
    return refused("invalid UTF-8 at byte " + std::to_string(invalid) + std::string(kSaveAsUtf8));
  if (const std::size_t nul = text.find('\0'); nul != text.npos)
    return refused("a NUL byte at byte " + std::to_string(nul + 1) + "; not a text file");
  const TrackList list =
      format == TrackFormat::kCueSheet ? readCueSheet(std::string(text)) : readPlaylist(text);
  if (!list.problem.empty()) return refused(list.problem);
  InsertCheck check;
  std::string problem = spineTitle(list, name, title, check.insert.title);
  if (problem.empty()) problem = trackRows(list, check.insert.lines);
  if (problem.empty() && front)
    problem = checkFront(frontOf(list, name, title), *front, check.insert);
  if (!problem.empty()) return refused(problem);
  return check;
}

InsertCheck trackInsert(const std::string& path, const std::optional<std::string>& title,
                        const std::optional<FrontRequest>& front) {
  std::string extension = path.substr(std::min(path.rfind('.'), path.size()));
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  const bool cue = extension == ".cue";
  if (!cue && extension != ".m3u" && extension != ".m3u8")
    return {{},
            os::printable(path, kNameShown) +
                ": neither a cue sheet (.cue) nor a playlist (.m3u, .m3u8)"};
  const FileText file = readWholeFile(path);
  if (!file.problem.empty()) return {{}, file.problem};
  return trackInsertFromText(file.text, cue ? TrackFormat::kCueSheet : TrackFormat::kPlaylist, path,
                             title, front);
}

}  // namespace cdinsert::command_line
