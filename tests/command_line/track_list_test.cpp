/*
 * Feeds cue sheets, playlists and folders of audio to the track list reader and checks the insert
 * that comes back, or the exact words of its refusal. Most of the text cases go to
 * trackInsertFromText as strings with a made-up path, so they need no files; the rip cases go
 * through trackInsert to real files under CDINSERT_RIPS. The shared cue texts at the top serve
 * several tests, so a change to one shifts expected titles, rows and counts elsewhere. Input is
 * mostly UTF-8, while expected text is in code page 437, which is why the same letter has
 * different bytes on the two sides.
 */
#include "command_line/track_list.h"

#include <gtest/gtest.h>

#include <optional>

#include "command_line/insert_texts.h"

namespace cdinsert::command_line {
namespace {

// What a track list should become: the insert, or else the problem.
struct TrackCase {
  std::string_view name;
  TrackFormat format;
  std::string text;
  // Without a value no --title was given, which is not the same as an empty title.
  std::optional<std::string> title;  // --title
  // Bytes of code page 437, not UTF-8: an e with an acute accent goes in as C3 A9 and is expected
  // as 82.
  std::string expectedTitle;
  // Rows as textsOf wraps them at normal width, whatever number of columns the card would use.
  std::vector<std::string> expectedLines;
  // Empty for a good insert; otherwise the whole message, compared word for word.
  std::string problem;
};

// The ripper's habits: CRLF, REM lines, CATALOG, per-track FLAGS, ISRC,
// PREGAP and INDEX 00, one FILE per track.
const std::string kMultiFile =
    "REM GENRE Alternative\r\n"
    "REM DATE 1988\r\n"
    "REM DISCID 8A0A2B0B\r\n"
    "REM COMMENT \"ExactAudioCopy v1.6\"\r\n"
    "CATALOG 0652637080324\r\n"
    "PERFORMER \"Pixies\"\r\n"
    "TITLE \"Surfer Rosa\"\r\n"
    "FILE \"01 - Bone Machine.wav\" WAVE\r\n"
    "  TRACK 01 AUDIO\r\n"
    "    TITLE \"Bone Machine\"\r\n"
    "    PERFORMER \"Pixies\"\r\n"
    "    FLAGS DCP\r\n"
    "    ISRC GBAFL8800001\r\n"
    "    INDEX 01 00:00:00\r\n"
    "FILE \"02 - Break My Body.wav\" WAVE\r\n"
    "  TRACK 02 AUDIO\r\n"
    "    TITLE \"Break My Body\"\r\n"
    "    PERFORMER \"Pixies\"\r\n"
    "    ISRC GBAFL8800002\r\n"
    "    PREGAP 00:00:32\r\n"
    "    INDEX 01 00:00:00\r\n"
    "FILE \"03.wav\" WAVE\r\n"
    "  TRACK 03 AUDIO\r\n"
    "    INDEX 00 00:00:00\r\n"
    "    INDEX 01 00:01:20\r\n";

// One FILE for the whole disc, as whipper and cdrdao write it.
const std::string kSingleFile =
    "REM DISCID 770A9C09\n"
    "REM COMMENT \"whipper 0.10.0\"\n"
    "CATALOG 0075596065123\n"
    "PERFORMER \"The Pogues\"\n"
    "TITLE \"Rum Sodomy & the Lash\"\n"
    "FILE \"The Pogues - Rum Sodomy & the Lash.flac\" WAVE\n"
    "  TRACK 01 AUDIO\n"
    "    TITLE \"The Sick Bed of Cuchulainn\"\n"
    "    INDEX 01 00:00:00\n"
    "  TRACK 02 AUDIO\n"
    "    TITLE \"The Old Main Drag\"\n"
    "    INDEX 00 02:58:40\n"
    "    INDEX 01 02:59:50\n";

// Track 1 has a performer other than the disc's, so its row must name him; track 2 repeats the
// disc's performer, so its row must hold the title alone.
const std::string kCompilation =
    "PERFORMER \"Various Artists\"\n"
    "TITLE \"Caf\xC3\xA9 del Mar\"\n"
    "FILE \"disc.wav\" WAVE\n"
    "  TRACK 01 AUDIO\n"
    "    TITLE \"Tempest\"\n"
    "    PERFORMER \"Jos\xC3\xA9 Padilla\"\n"
    "    INDEX 01 00:00:00\n"
    "  TRACK 02 AUDIO\n"
    "    TITLE \"Sunset\"\n"
    "    PERFORMER \"Various Artists\"\n"
    "    INDEX 01 05:00:00\n";

// Both titles overrun a row of 44 bytes, of which the number and its space take 3. The first
// breaks at a space, since its 43 bytes up to "Goes On" leave no room for " and". The second has
// no space to break at, so it is cut after 41 letters, in the middle of "then". Later rows are
// indented by 3 to stand under the text.
const std::string kLongTitles =
    "TITLE \"Wraps\"\n"
    "FILE \"disc.wav\" WAVE\n"
    "  TRACK 01 AUDIO\n"
    "    TITLE \"This Is the Title of a Song That Goes On and On and On Forever\"\n"
    "    INDEX 01 00:00:00\n"
    "  TRACK 02 AUDIO\n"
    "    TITLE \"Supercalifragilisticexpialidocious-and-then-some-more-words\"\n"
    "    INDEX 01 05:00:00\n";

// A cue sheet of `count` tracks without titles, each starting one minute after the one before. The
// tests cut its head by byte count: the TITLE line is 13 bytes with its line feed, so substr(13)
// leaves a sheet without a disc title. Rewording that head means changing those offsets too.
std::string manyTracks(int count) {
  std::string cue = "TITLE \"Many\"\nFILE \"d.wav\" WAVE\n";
  for (int i = 1; i <= count; ++i) {
    char track[80];
    // A track with two-digit numbers takes 39 characters, well within the buffer; snprintf would
    // cut a longer one short, not overrun it.
    std::snprintf(track, sizeof track, "  TRACK %02d AUDIO\n    INDEX 01 %02d:00:00\n", i, i);
    cue += track;
  }
  return cue;
}

// The rows that manyTracks(count) must give: a track without a title is only its number, padded to
// two digits.
std::vector<std::string> numbers(int count) {
  std::vector<std::string> lines;
  for (int i = 1; i <= count; ++i) lines.push_back((i < 10 ? "0" : "") + std::to_string(i));
  return lines;
}

constexpr auto kCue = TrackFormat::kCueSheet;
constexpr auto kM3u = TrackFormat::kPlaylist;

// The title is performer, " - " and disc title when that fits 44 bytes. The long ensemble name has
// 41, so with " - " and "Live" it would make 48, and the disc title stands alone. Without a disc
// title the file's name serves, less its folder and extension. In a playlist, an entry whose
// #EXTINF has no text, or that has no #EXTINF, is named after its file in the same way, whether it
// is a path with slashes or backslashes or a web address.
TEST(TrackList, MakesTheTitleAndOneLinePerTrack) {
  const TrackCase cases[] = {
      {"multi-file",
       kCue,
       kMultiFile,
       {},
       "Pixies - Surfer Rosa",
       {"01 Bone Machine", "02 Break My Body", "03"},
       ""},
      {"single-file",
       kCue,
       kSingleFile,
       {},
       "The Pogues - Rum Sodomy & the Lash",
       {"01 The Sick Bed of Cuchulainn", "02 The Old Main Drag"},
       ""},
      {"compilation",
       kCue,
       kCompilation,
       {},
       "Various Artists - Caf\x82 del Mar",
       {"01 Jos\x82 Padilla - Tempest", "02 Sunset"},
       ""},
      {"titles that wrap",
       kCue,
       kLongTitles,
       {},
       "Wraps",
       {"01 This Is the Title of a Song That Goes On", "   and On and On Forever",
        "02 Supercalifragilisticexpialidocious-and-th", "   en-some-more-words"},
       ""},
      {"byte order mark",
       kCue,
       "\xEF\xBB\xBF" + kSingleFile,
       {},
       "The Pogues - Rum Sodomy & the Lash",
       {"01 The Sick Bed of Cuchulainn", "02 The Old Main Drag"},
       ""},
      {"--title overrides",
       kCue,
       kSingleFile,
       "Pogues \xC2\xBD",
       "Pogues \xAB",
       {"01 The Sick Bed of Cuchulainn", "02 The Old Main Drag"},
       ""},
      {"performer and title too long together",
       kCue,
       "PERFORMER \"The Ensemble of the Very Long Name Indeed\"\nTITLE \"Live\"\n" +
           manyTracks(1).substr(13),
       {},
       "Live",
       {"01"},
       ""},
      {"no title: the file's name", kCue, manyTracks(29).substr(13), {}, "disc", numbers(29), ""},
      {"playlist with #EXTINF",
       kM3u,
       "#EXTM3U\r\n#PLAYLIST:Road Trip\r\n#EXTINF:215,Pixies - Where Is My Mind?\r\n"
       "music/pixies/where.mp3\r\n\r\n#EXTINF:-1,\r\nC:\\Music\\Hey.flac\r\n"
       "# a comment\r\nhttp://radio.example/stream/live.ogg\r\n",
       {},
       "Road Trip",
       {"01 Pixies - Where Is My Mind?", "02 Hey", "03 live"},
       ""},
      {"playlist without #EXTINF",
       kM3u,
       "/home/me/Bone Machine.mp3\nrel/Gigantic.ogg\nnoext\n",
       {},
       "disc",
       {"01 Bone Machine", "02 Gigantic", "03 noext"},
       ""},
  };
  for (const TrackCase& c : cases) {
    // The path is never opened, because the text is passed in; it only supplies the name "disc"
    // for lists without a title. The format is passed too, so the .cue ending does no harm to the
    // playlist cases.
    const InsertCheck check = checked(
        [&] { return trackInsertFromText(c.text, c.format, "/some/folder/disc.cue", c.title); });
    // Compared first, so that an unexpected refusal shows its words before the empty title and
    // rows that come with it.
    EXPECT_EQ(check.problem, c.problem) << c.name;
    EXPECT_EQ(check.insert.title, c.expectedTitle) << c.name;
    EXPECT_EQ(check.insert.lines, c.expectedLines) << c.name;
  }
}

// Positions in the messages count from 1. In the Windows-1252 case, E9 is byte 11 and starts a
// UTF-8 sequence that is never completed, and 81 at byte 12 has no character in Windows-1252. The
// letter outside code page 437 is character 4 because the row's number and space, "01 ", count as
// the first three.
TEST(TrackList, RefusesWhatItCannotPrintNamingTheFile) {
  const TrackCase cases[] = {
      {"neither UTF-8 nor Windows-1252",
       kCue,
       "TITLE \"Caf\xE9\x81\"\nFILE \"a.wav\" WAVE\n  TRACK 01 AUDIO\n",
       {},
       "",
       {},
       "d.cue: neither UTF-8 (byte 11) nor Windows-1252 (byte 12); give its encoding with "
       "--encoding NAME"},
      {"not a cue sheet",
       kCue,
       "This is not a cue sheet at all.\n",
       {},
       "",
       {},
       "d.cue: libcue cannot read it as a cue sheet"},
      {"empty", kCue, "", {}, "", {}, "d.cue: libcue cannot read it as a cue sheet"},
      {"data only",
       kCue,
       "FILE \"d.bin\" BINARY\n  TRACK 01 MODE1/2352\n    INDEX 01 00:00:00\n",
       {},
       "",
       {},
       "d.cue: no audio track in it"},
      {"too many rows",
       kCue,
       manyTracks(59),
       {},
       "",
       {},
       "d.cue: 59 tracks; a card holds 58 at most"},
      {"wrapping makes too many",
       kCue,
       kLongTitles + manyTracks(53).substr(30),
       {},
       "",
       {},
       "d.cue: 59 rows for 55 tracks; a card holds 58"},
      {"a track taller than a column",
       kM3u,
       "a.mp3\n#EXTINF:1," + std::string(1400, 'x') + "\nb.mp3\n",
       {},
       "",
       {},
       "d.cue: track 2: 61 rows; a column holds 29"},
      {"title too long",
       kCue,
       "TITLE \"" + std::string(45, 'T') + "\"\n" + manyTracks(1).substr(13),
       {},
       "",
       {},
       "d.cue: the title '" + std::string(45, 'T') +
           "': 45 bytes in code page 437, 44 at most; give one with --title"},
      {"track not in code page 437",
       kCue,
       "FILE \"a\" WAVE\n  TRACK 01 AUDIO\n    TITLE \"\xE6\x97\xA5 uro\"\n    INDEX 01 00:00:00\n",
       {},
       "",
       {},
       "d.cue: track 1: character 4 '\xE6\x97\xA5' (U+65E5) is not in code page 437 and has no "
       "nearest form"},
      {"a NUL",
       kM3u,
       std::string("a.mp3\n\0b.mp3\n", 13),
       {},
       "",
       {},
       "d.cue: a NUL character on line 2; not a text file"},
      {"no entry", kM3u, "#EXTM3U\n#EXTINF:1,Lonely\n\n", {}, "", {}, "d.cue: no entry in it"},
      {"bad --title",
       kM3u,
       "a.mp3\n",
       std::string(45, 'x'),
       "",
       {},
       "d.cue: --title: 45 bytes in code page 437, 44 at most"},
  };
  for (const TrackCase& c : cases) {
    const InsertCheck check =
        checked([&] { return trackInsertFromText(c.text, c.format, "d.cue", c.title); });
    // Only the problem is compared; the empty titles and rows in these cases are fillers. An
    // insert that is wrongly accepted still fails, since its problem would be "".
    EXPECT_EQ(check.problem, c.problem) << c.name;
  }
}

// The front card keeps title and performer apart, where the spine joins them. A --front value wins
// over the disc's own. Failing both, the title falls back to the spine's title, so --title reaches
// the front card only when the disc has no title, while the performer may stay empty.
TEST(TrackList, TheFrontCardHasTheDiscsOwnTitleAndPerformer) {
  struct Case {
    const char* what;
    TrackFormat format;
    std::string text;
    std::optional<std::string> title;  // --title
    // Left as {} it overrides nothing, but passing it at all is what asks for a front card.
    FrontRequest front;
    std::string frontTitle, frontPerformer, problem;
  };
  // One byte over the front card's limit of 56. The spine does not fail on it: 57 + 3 + 4 bytes
  // are too many for performer and title together, so it uses "Many" alone.
  const std::string longPerformer = "PERFORMER \"" + std::string(57, 'P') + "\"\n";
  const Case cases[] = {
      {"each by itself", kCue, kMultiFile, {}, {}, "Surfer Rosa", "Pixies", ""},
      {"code page 437", kCue, kCompilation, {}, {}, "Caf\x82 del Mar", "Various Artists", ""},
      {"--title is the spine's only",
       kCue,
       kSingleFile,
       "Pogues",
       {},
       "Rum Sodomy & the Lash",
       "The Pogues",
       ""},
      {"overridden", kCue, kSingleFile, {}, {"Rum", "Shane"}, "Rum", "Shane", ""},
      {"no disc title: the spine title",
       kCue,
       manyTracks(1).substr(13),
       "Given",
       {},
       "Given",
       "",
       ""},
      {"no disc title and no --title: the name",
       kCue,
       manyTracks(1).substr(13),
       {},
       {},
       "disc",
       "",
       ""},
      {"a playlist's name", kM3u, "#PLAYLIST:Road Trip\na.mp3\n", {}, {}, "Road Trip", "", ""},
      {"a performer too long",
       kCue,
       longPerformer + manyTracks(1),
       {},
       {},
       "",
       "",
       "/some/folder/disc.cue: the performer '" + std::string(57, 'P') +
           "': 57 bytes in code page 437, 56 at most; give one with --front-performer"},
      {"a performer too long, overridden",
       kCue,
       longPerformer + manyTracks(1),
       {},
       {{}, "P"},
       "Many",
       "P",
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The insert itself is needed here, as the InsertCheck that `checked` gives has no front text,
    // so the refusal is caught by hand.
    try {
      const Insert insert =
          trackInsertFromText(c.text, c.format, "/some/folder/disc.cue", c.title, c.front);
      // Reached only if nothing was refused, so a case that expects a problem fails here.
      EXPECT_EQ(c.problem, "");
      EXPECT_EQ(insert.front, (FrontText{c.frontTitle, c.frontPerformer}));
    } catch (const errors::Refusal& refusal) {
      EXPECT_EQ(refusal.what(), c.problem);
    }
  }
  // The same performer that is refused above must pass when no front request is given, for the
  // limit belongs to the front card alone.
  EXPECT_EQ(trackInsertFromText(longPerformer + manyTracks(1), kCue, "d.cue", {}).front,
            std::nullopt)
      << "no front card, no limit";
}

TEST(TrackList, TheFileNameSaysTheFormat) {
  // The test makes no such file, yet the refusal is about the ending: the name is judged before
  // anything is read.
  EXPECT_EQ(checked([] { return trackInsert({"list.txt"}, {}); }).problem,
            "list.txt: neither a cue sheet (.cue), a playlist (.m3u, .m3u8), a folder nor an "
            "audio file");
  // Getting as far as a failed read shows that the capital M3U8 was taken for a playlist.
  EXPECT_EQ(checked([] { return trackInsert({"/nonexistent/a.M3U8"}, {}); }).problem,
            "cannot read /nonexistent/a.M3U8: No such file or directory");
}

std::string rip(const std::string& relative) {
  // CDINSERT_RIPS is a string literal macro; making a std::string of it first lets + join the
  // parts.
  return std::string(CDINSERT_RIPS) + "/" + relative;
}

// The row that heads each disc of a set. It has no time, and the last value marks it off from
// track entries, which leave it out.
BodyEntry disc(int number) {
  return {"Disc " + std::to_string(number), "", true};
}

// Rips as they are: folders of tagged files, a folder of two discs, an
// image holding its cue sheet, a cue sheet beside its audio; given once or
// more, with their times or without.
TEST(TrackList, RipsMakeOneCard) {
  // The options are given by position: the first value is the title and the third asks for times,
  // so a new member of TrackOptions placed among them would shift these cases. A track written
  // with its text alone is expected to have no time, even where times were asked for. Where a
  // folder's performers differ, the title has only the album and each row names its performer.
  const struct {
    std::string name;
    std::vector<std::string> sources;
    TrackOptions options;
    std::string title;
    std::vector<BodyEntry> entries;
  } cases[] = {
      {"a folder whose performers differ",
       {rip("formats/flac")},
       {std::nullopt, std::nullopt, true, std::nullopt},
       "Doolittle",
       {{"01 Pixies - Debaser", "0:01"},
        {"02 Pixies - Wave of Mutilation", "0:01"},
        {"03 Frank Black - Here Comes Your Man", "0:01"}}},
      {"a folder of two discs",
       {rip("set")},
       {std::nullopt, std::nullopt, true, std::nullopt},
       "Fleetwood Mac - Rumours (Live)",
       {disc(1),
        {"01 Second Hand News", "0:01"},
        {"02 Caf\x82 Dreams", "0:01"},
        {"03 Don't Stop", "0:01"},
        disc(2),
        {"01 Go Your Own Way", "0:01"},
        {"02 Christine McVie - Songbird", "0:01"},
        {"03 The Chain", "0:01"}}},
      {"an image and a cue sheet, a set of two",
       {rip("image.flac"), rip("beside/disc.cue")},
       {"Two", std::nullopt, true, std::nullopt},
       "Two",
       {disc(1),
        {"01 Bone Machine", "0:01"},
        {"02 Break My Body", "0:00"},
        {"03 Something Against You", "0:00"},
        disc(2),
        {"01", "0:00"},
        {"02", "0:01"},
        {"03"}}},
      {"times from a cue sheet's positions, 75 frames a second",
       {rip("times.cue")},
       {std::nullopt, std::nullopt, true, std::nullopt},
       "Times",
       {{"01", "4:33"},     // 04:33:16 is 273.21 s
        {"02", "4:27"},     // 08:59:74 less 04:33:16, 266.77 s
        {"03", "1:01:00"},  // 70:00:00 less 08:59:74, 3660.01 s
        {"04", "0:01"},     // 38 frames, 0.507 s
        {"05", "0:00"},     // 70:01:00 less 70:00:38, 37 frames: 0.493 s
        {"06"}}},           // its FILE is not beside the sheet
      {"times from a playlist's #EXTINF seconds above 0",
       {rip("playlist.m3u8")},
       {std::nullopt, std::nullopt, true, std::nullopt},
       "playlist",
       {{"01 Debaser", "3:20"}, {"02 Gigantic"}, {"03 Live at the BBC", "1:02:07"}}},
      {"no times without --times",
       {rip("formats/opus")},
       {},
       "Pixies - Doolittle",
       {{"01 Debaser"}, {"02 Wave of Mutilation"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Not wrapped in `checked`: a refusal would end the test here as a failure, with the case's
    // name from the trace. The entries are compared before wrapping, times included.
    const Insert insert = trackInsert(c.sources, c.options);
    EXPECT_EQ(insert.title, c.title);
    EXPECT_EQ(insert.entries, c.entries);
  }
}

TEST(TrackList, RipsRefusedNameWhatIsWrong) {
  // The refusal names each source, repeats too, so the expected text is the same path nine times
  // with commas between.
  std::string nineSets = rip("set");
  for (int i = 1; i < 9; ++i) nineSets += ", " + rip("set");
  // Each copy of the set gives 9 rows: 2 disc rows, 6 tracks and one more because "Christine McVie
  // - Songbird" has 26 letters and wraps at 23. Nine copies make 81 rows, but 9 x 6 = 54 tracks.
  const struct {
    std::vector<std::string> sources;
    std::string problem;
  } cases[] = {
      {{rip("plain.flac")},
       rip("plain.flac") + ": no cue sheet in it (a CUESHEET tag); give its folder (" +
           std::string(CDINSERT_RIPS) + ") to list the folder's files"},
      {{rip("empty")}, rip("empty") + ": no audio file in it or its folders"},
      // Each source named; the disc rows count as rows, not as tracks.
      {std::vector<std::string>(9, rip("set")),
       nineSets + ": 81 rows for 54 tracks; a card holds 58"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(checked([&] { return trackInsert(c.sources, {}); }).problem, c.problem);
}

}  // namespace
}  // namespace cdinsert::command_line
