#include "tracks/cue_sheet.h"

#include <fcntl.h>
#include <libcue.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <memory>

#include "errors/refusal.h"
#include "os/leak_checked.h"
#include "os/message_text.h"
#include "os/unique_fd.h"
#include "tracks/entry_name.h"
#include "tracks/input_text.h"
#include "tracks/text_lines.h"
#include "tracks/track_count.h"

namespace cdinsert::tracks {

namespace {

constexpr std::size_t kMostTrackLines = 99;
constexpr std::int64_t kFramesPerSecond = 75;

// The keywords whose value is a text (CD-TEXT, codes, file names).
constexpr std::array<std::string_view, 15> kTextKeywords = {
    "TITLE",   "PERFORMER", "SONGWRITER", "COMPOSER",  "ARRANGER",
    "MESSAGE", "DISC_ID",   "GENRE",      "TOC_INFO1", "TOC_INFO2",
    "UPC_EAN", "ISRC",      "SIZE_INFO",  "CATALOG",   "CDTEXTFILE"};

// A line as its keyword, upper case, and the rest of the line after it.
struct CueLine {
  std::string keyword;
  std::string_view rest;
};

std::string upperCase(std::string_view text) {
  std::string upper(text);
  std::transform(upper.begin(), upper.end(), upper.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return upper;
}

CueLine cueLine(std::string_view line) {
  line = trimmed(line);
  const std::size_t end = std::min(line.find_first_of(" \t"), line.size());
  return {upperCase(line.substr(0, end)), trimmed(line.substr(end))};
}

std::size_t trackLines(std::string_view text) {
  std::size_t count = 0;
  TextLines lines(text);
  std::string_view line;
  while (lines.next(line)) count += cueLine(line).keyword == "TRACK";
  return count;
}

// A value whole: a quoted one to the last quote on its line, an unquoted
// one to the line's end; \" is a quote.
std::string valueOf(std::string_view rest) {
  if (rest.starts_with('"')) {
    const std::size_t last = rest.rfind('"');
    rest = last > 0 ? rest.substr(1, last - 1) : rest.substr(1);
  }
  std::string value;
  value.reserve(rest.size());
  for (std::size_t i = 0; i < rest.size(); ++i) {
    const bool escapedQuote = rest[i] == '\\' && i + 1 < rest.size() && rest[i + 1] == '"';
    value += escapedQuote ? rest[++i] : rest[i];
  }
  return std::string(trimmed(value));
}

// FILE's value and the file type after it.
struct FileValue {
  std::string name;
  std::string_view type;
};

FileValue fileValue(std::string_view rest) {
  const std::size_t end =
      rest.starts_with('"') ? rest.rfind('"') + 1 : std::min(rest.find_last_of(" \t"), rest.size());
  return {valueOf(rest.substr(0, end)), trimmed(rest.substr(end))};
}

// The sheet as libcue is given it: every value a quoted number standing in
// for the value read whole, keywords in upper case, no REM comments.
class NormalisedSheet {
 public:
  NormalisedSheet(std::string_view text, std::optional<std::string_view> audioFile) {
    TextLines lines(text);
    std::string_view line;
    while (lines.next(line)) add(cueLine(line), audioFile);
  }

  const std::string& text() const { return text_; }
  const std::vector<int>& trackNumbers() const { return trackNumbers_; }

  // The value a libcue text stands for.
  std::string value(const char* standIn) const {
    if (standIn == nullptr) return "";
    const std::string_view text(standIn);
    std::size_t index = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), index);
    if (error != std::errc() || end != text.data() + text.size() || index >= values_.size())
      return std::string(text);
    return values_[index];
  }

 private:
  void add(const CueLine& line, std::optional<std::string_view> audioFile) {
    if (line.keyword.empty() || line.keyword == "REM") return;
    if (std::find(kTextKeywords.begin(), kTextKeywords.end(), line.keyword) != kTextKeywords.end())
      return addValue(line.keyword, valueOf(line.rest), "");
    if (line.keyword == "FILE") {
      if (audioFile) return;
      const FileValue file = fileValue(line.rest);
      return addValue("FILE", file.name, file.type);
    }
    // libcue knows a track's mode (AUDIO, MODE1/2352) in upper case only.
    if (line.keyword == "TRACK") {
      addTrack(line.rest, audioFile);
      text_ += "TRACK " + upperCase(line.rest) + "\n";
      return;
    }
    text_ += line.keyword + " " + std::string(line.rest) + "\n";
  }

  void addValue(std::string_view keyword, std::string value, std::string_view after) {
    text_ += std::string(keyword) + " \"" + std::to_string(values_.size()) + "\" " +
             std::string(after) + "\n";
    values_.push_back(std::move(value));
  }

  // A TRACK line's number, and before the first one the audio file given.
  void addTrack(std::string_view rest, std::optional<std::string_view> audioFile) {
    if (audioFile && trackNumbers_.empty()) addValue("FILE", std::string(*audioFile), "WAVE");
    int number = 0;
    std::from_chars(rest.data(), rest.data() + rest.size(), number);
    trackNumbers_.push_back(number > 0 ? number : static_cast<int>(trackNumbers_.size()) + 1);
  }

  std::string text_;
  std::vector<std::string> values_;
  std::vector<int> trackNumbers_;
};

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

using ParsedCd = std::unique_ptr<Cd, CdDelete>;

ParsedCd parsed(const std::string& text) {
  const QuietStandardError quiet;
  return ParsedCd(cue_parse_string(text.c_str()));
}

std::string cdText(const NormalisedSheet& sheet, const Cdtext* text, Pti pti) {
  return text != nullptr ? sheet.value(cdtext_get(pti, text)) : "";
}

std::optional<std::int64_t> startOf(const ::Track* track) {
  const long start = track_get_start(track);
  return start >= 0 ? std::optional<std::int64_t>(start) : std::nullopt;
}

// Frames as milliseconds, to the nearest.
std::int64_t milliseconds(std::int64_t frames) {
  return (frames * 1000 + kFramesPerSecond / 2) / kFramesPerSecond;
}

// Track `i` of `cd` (from 1) with its place and, when the next track starts
// later in the same file, its length.
void addTrack(CueSheet& sheet, const NormalisedSheet& normalised, const Cd* cd, int i,
              std::optional<std::string_view> audioFile) {
  const ::Track* track = cd_get_track(cd, i);
  const ::Track* next = i < cd_get_ntrack(cd) ? cd_get_track(cd, i + 1) : nullptr;
  const std::string file = normalised.value(track_get_filename(track));
  const bool lastInFile = next == nullptr || normalised.value(track_get_filename(next)) != file;
  const std::optional<std::int64_t> start = startOf(track);
  const std::optional<std::int64_t> nextStart = lastInFile ? std::nullopt : startOf(next);
  const Cdtext* text = track_get_cdtext(track);
  const std::vector<int>& numbers = normalised.trackNumbers();
  Track read{static_cast<std::size_t>(i) <= numbers.size() ? numbers[i - 1] : i,
             cdText(normalised, text, PTI_TITLE),
             cdText(normalised, text, PTI_PERFORMER),
             {}};
  if (start && nextStart && *nextStart > *start)
    read.milliseconds = milliseconds(*nextStart - *start);
  sheet.disc.tracks.push_back(std::move(read));
  sheet.audio.push_back({audioFile ? std::string(*audioFile) : file, start, lastInFile});
}

}  // namespace

// libcue 2.2 leaves what it had parsed of a cue sheet with a syntax error
// unfreed; once per run, so no fault of ours for LeakSanitizer to report.
#ifdef CDINSERT_LEAK_CHECKED
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libcue.so\n";
}
#endif

CueSheet readCueSheet(std::string_view text, std::string_view name, std::size_t mostTracks,
                      std::optional<std::string_view> audioFile) {
  if (const std::size_t tracks = trackLines(text); tracks > kMostTrackLines)
    throw errors::Refusal(shownName(name) + ": " + os::counted(tracks, "TRACK line") +
                          "; a CD holds " + std::to_string(kMostTrackLines));
  const NormalisedSheet normalised(text, audioFile);
  const ParsedCd cd = parsed(normalised.text());
  if (!cd) throw errors::Refusal(shownName(name) + ": libcue cannot read it as a cue sheet");
  CueSheet sheet;
  sheet.disc.name = fileStem(name);
  const Cdtext* disc = cd_get_cdtext(cd.get());
  sheet.disc.title = cdText(normalised, disc, PTI_TITLE);
  sheet.disc.performer = cdText(normalised, disc, PTI_PERFORMER);
  std::size_t audioTracks = 0;
  for (int i = 1; i <= cd_get_ntrack(cd.get()); ++i)
    audioTracks += track_get_mode(cd_get_track(cd.get(), i)) == MODE_AUDIO;
  if (audioTracks == 0) throw errors::Refusal(shownName(name) + ": no audio track in it");
  refuseMoreTracks(audioTracks, mostTracks, name);
  for (int i = 1; i <= cd_get_ntrack(cd.get()); ++i)
    if (track_get_mode(cd_get_track(cd.get(), i)) == MODE_AUDIO)
      addTrack(sheet, normalised, cd.get(), i, audioFile);
  return sheet;
}

}  // namespace cdinsert::tracks
