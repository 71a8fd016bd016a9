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

#include "cp437/from_utf8.h"
#include "errors/refusal.h"
#include "files/input_file.h"
#include "os/message_text.h"
#include "os/unique_fd.h"

namespace cdinsert::command_line {

namespace {

using files::kByteOrderMark;
using files::kNameShown;

constexpr std::string_view kGiveTitle = "; give one with --title";

// A track list as read: UTF-8 texts, not yet checked.
struct TrackList {
  std::vector<std::string> titles;  // the spine titles found, the one to prefer first
  std::vector<std::string> lines;   // "01 Bone Machine", one per track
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
  if (!cd) throw errors::Refusal("libcue cannot read it as a cue sheet");
  Cdtext* disc = cd_get_cdtext(cd.get());
  const std::string performer = cdText(disc, PTI_PERFORMER);
  const std::string title = cdText(disc, PTI_TITLE);
  if (!performer.empty() && !title.empty()) list.titles.push_back(performer + " - " + title);
  if (!title.empty()) list.titles.push_back(title);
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
  if (list.lines.empty()) throw errors::Refusal("no audio track in it");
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
  if (list.lines.empty()) throw errors::Refusal("no entry in it");
  return list;
}

// `text` as a title in code page 437 when it is one that prints.
std::optional<std::string> printableTitle(std::string_view text) {
  cp437::Cp437Text converted = cp437::cp437FromUtf8(text);
  if (converted.fault != cp437::Cp437Fault::kNone || converted.bytes.size() > kLongestTitle)
    return std::nullopt;
  return std::move(converted.bytes);
}

// The spine title: the given one; else the cue sheet's performer and title
// when they fit, else the title found, else the file's name.
std::string spineTitle(const TrackList& list, std::string_view name,
                       const std::optional<std::string>& given) {
  if (given) return toCodePage437(*given, kLongestTitle, "--title", "");
  if (list.titles.size() == 2)
    if (std::optional<std::string> both = printableTitle(list.titles[0])) return std::move(*both);
  const std::string chosen = list.titles.empty() ? stem(name) : list.titles.back();
  try {
    return toCodePage437(chosen, kLongestTitle,
                         "the title '" + os::printable(chosen, kNameShown) + "'", "");
  } catch (const errors::Refusal& refusal) {
    throw errors::Refusal(refusal.what() + std::string(kGiveTitle));
  }
}

// The track lines as the insert's entries.
std::vector<BodyEntry> trackEntries(const TrackList& list) {
  std::vector<BodyEntry> entries;
  for (std::size_t i = 0; i < list.lines.size(); ++i)
    entries.push_back(
        {toCodePage437(list.lines[i], std::string::npos, "track " + std::to_string(i + 1), "")});
  return entries;
}

// The insert of a track list read, checked with the layout rule.
Insert trackListInsert(std::string_view text, TrackFormat format, std::string_view name,
                       const std::optional<std::string>& title) {
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  if (const std::size_t invalid = firstInvalidUtf8(text); invalid != 0)
    throw errors::Refusal("invalid UTF-8 at byte " + std::to_string(invalid) +
                          std::string(kSaveAsUtf8));
  if (const std::size_t nul = text.find('\0'); nul != text.npos)
    throw errors::Refusal("a NUL byte at byte " + std::to_string(nul + 1) + "; not a text file");
  const TrackList list =
      format == TrackFormat::kCueSheet ? readCueSheet(std::string(text)) : readPlaylist(text);
  Insert insert;
  insert.title = spineTitle(list, name, title);
  insert.entries = trackEntries(list);
  layOut(insert);
  return insert;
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

Insert trackInsertFromText(std::string_view text, TrackFormat format, std::string_view name,
                           const std::optional<std::string>& title) {
  try {
    return trackListInsert(text, format, name, title);
  } catch (const errors::Refusal& refusal) {
    throw errors::Refusal(os::printable(name, kNameShown) + ": " + refusal.what());
  }
}

Insert trackInsert(const std::string& path, const std::optional<std::string>& title) {
  std::string extension = path.substr(std::min(path.rfind('.'), path.size()));
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  const bool cue = extension == ".cue";
  if (!cue && extension != ".m3u" && extension != ".m3u8")
    throw errors::Refusal(os::printable(path, kNameShown) +
                          ": neither a cue sheet (.cue) nor a playlist (.m3u, .m3u8)");
  return trackInsertFromText(files::readWholeFile(path),
                             cue ? TrackFormat::kCueSheet : TrackFormat::kPlaylist, path, title);
}

}  // namespace cdinsert::command_line
