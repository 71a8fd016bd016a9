/*
 * Checks how readCueSheet turns the text of a cue sheet into a disc, its audio tracks and the
 * place of each track's audio. A table of sheets covers the values read and the wording of
 * refusals, and further tests cover the line count, the audio places and sheets embedded in an
 * audio file. Times are minutes, seconds and frames, with 75 frames to a second, and a track's
 * length comes from where the next one starts in the same file.
 */
#include "tracks/cue_sheet.h"

#include <gtest/gtest.h>

#include "errors/refusal.h"

namespace cdinsert::tracks {

// Stands outside the unnamed namespace so that argument-dependent lookup finds it when std::vector
// compares its tracks; PrintTo below is found by googletest in the same way.
bool operator==(const Track& a, const Track& b) {
  return a.number == b.number && a.title == b.title && a.performer == b.performer &&
         a.milliseconds == b.milliseconds;
}
void PrintTo(const Track& t, std::ostream* out) {
  *out << t.number << " '" << t.title << "' '" << t.performer << "' "
       << (t.milliseconds ? std::to_string(*t.milliseconds) : "-");
}

namespace {

// The track limit handed to readCueSheet; 58 tracks are allowed and 59 refused.
constexpr std::size_t kCard = 58;

struct CueCase {
  std::string_view name;
  std::string text;
  std::string title, performer;
  // Left empty in the rows that expect a refusal; the loop compares tracks only where some are
  // given.
  std::vector<Track> tracks;
  std::string refusal;  // else what is refused
};

// Every line says TRACK 01, so the limits are seen to count lines and not the numbers written in
// them.
std::string trackLines(int count) {
  std::string cue = "FILE \"d.wav\" WAVE\n";
  for (int i = 1; i <= count; ++i) cue += "TRACK 01 AUDIO\nINDEX 01 00:00:00\n";
  return cue;
}

// The first line is 18 characters long with its line end; the embedded sheets below cut it off
// with substr(18), so a change here must keep that length or change them too.
const std::string kOneTrack = "FILE \"a.wav\" WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n";

TEST(CueSheet, ReadsEveryValueWholeAndTheSheetsOwnNumbers) {
  const std::string longTitle(1100, 'x');
  // The last track of a FILE has no length, as a sheet does not tell where the file ends. For
  // 03:02:37 the sum is 182 * 75 + 37 = 13687 frames, or 182493 ms with the fraction dropped; the
  // INDEX 00 before it is not taken as the end. A data track is left out of the list, yet its
  // start still ends the track before it. With 99 lines the card's limit refuses, with 100 the
  // CD's limit does.
  const CueCase cases[] = {
      {"a value past libcue's length",
       "TITLE \"" + longTitle + "\"\n" + kOneTrack,
       longTitle,
       "",
       {{1, "", "", {}}},
       ""},
      {"unquoted values to the line's end, quotes inside kept, escaped quotes",
       "PERFORMER Band Name  \nTITLE \"He said \"hi\" loudly\"\nFILE \"a.wav\" WAVE\n"
       "  TRACK 01 AUDIO\n    TITLE \"Say \\\"Hi\\\"\"\n    PERFORMER \"Guest\n"
       "    INDEX 01 00:00:00\n",
       "He said \"hi\" loudly",
       "Band Name",
       {{1, "Say \"Hi\"", "Guest", {}}},
       ""},
      {"CR line ends, lower-case keywords, a last line without its end",
       "title \"Old\"\rfile \"a.wav\" WAVE\r  track 13 AUDIO\r    index 01 00:00:00\r"
       "  TRACK 14 AUDIO\r    TITLE \"B\"\r    INDEX 01 01:00:00",
       "Old",
       "",
       {{13, "", "", 60000}, {14, "B", "", {}}},
       ""},
      {"lower-case track modes, a data track among them",
       "file \"a.wav\" wave\ntrack 01 audio\nindex 01 00:00:00\ntrack 02 mode1/2352\n"
       "index 01 00:01:00\ntrack 03 Audio\nindex 01 00:02:00\n",
       "",
       "",
       {{1, "", "", 1000}, {3, "", "", {}}},
       ""},
      {"data tracks not listed, REM skipped",
       "REM COMMENT \"unclosed\nFILE \"d.bin\" BINARY\n  TRACK 01 MODE1/2352\n"
       "    INDEX 01 00:00:00\nFILE \"a.wav\" WAVE\n  TRACK 02 AUDIO\n    INDEX 01 00:00:00\n",
       "",
       "",
       {{2, "", "", {}}},
       ""},
      {"lengths from the next INDEX 01 in the same FILE",
       "FILE \"a.wav\" WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n  TRACK 02 AUDIO\n"
       "    INDEX 00 03:00:00\n    INDEX 01 03:02:37\nFILE \"b.wav\" WAVE\n  TRACK 03 AUDIO\n"
       "    INDEX 01 00:00:00\n",
       "",
       "",
       {{1, "", "", 182493}, {2, "", "", {}}, {3, "", "", {}}},
       ""},
      {"99 TRACK lines", trackLines(99), "", "", {}, "d.cue: 99 tracks; a card holds 58 at most"},
      {"100 TRACK lines", trackLines(100), "", "", {}, "d.cue: 100 TRACK lines; a CD holds 99"},
      {"more tracks than the card",
       trackLines(59),
       "",
       "",
       {},
       "d.cue: 59 tracks; a card holds 58 at most"},
      {"not a cue sheet",
       "This is not a cue sheet.\n",
       "",
       "",
       {},
       "d.cue: libcue cannot read it as a cue sheet"},
      {"empty", "", "", "", {}, "d.cue: libcue cannot read it as a cue sheet"},
      {"data only",
       "FILE \"d.bin\" BINARY\n  TRACK 01 MODE1/2352\n    INDEX 01 00:00:00\n",
       "",
       "",
       {},
       "d.cue: no audio track in it"},
  };
  for (const CueCase& c : cases) {
    try {
      const CueSheet sheet = readCueSheet(c.text, "/m/d.cue", kCard);
      // Reaching this line means nothing was refused, so a row that expects a refusal fails here
      // and shows the message that was missing.
      EXPECT_EQ("", c.refusal) << c.name;
      EXPECT_EQ(sheet.disc.name, "d") << c.name;
      EXPECT_EQ(sheet.disc.title, c.title) << c.name;
      EXPECT_EQ(sheet.disc.performer, c.performer) << c.name;
      if (!c.tracks.empty()) {
        EXPECT_EQ(sheet.disc.tracks, c.tracks) << c.name;
      }
      // The two lists run in parallel: entry i of audio belongs to track i, so a data track must
      // be left out of both.
      EXPECT_EQ(sheet.audio.size(), sheet.disc.tracks.size()) << c.name;
    } catch (const errors::Refusal& refusal) {
      // For a row that should have been read, the refusal text is empty and this comparison fails,
      // showing what was thrown.
      EXPECT_EQ(refusal.what(), "/m/" + c.refusal) << c.name;
    }
  }
}

// The sheet has no FILE or INDEX lines, yet the refusal is about the count, which is given in full
// and not cut short at the hundredth line.
TEST(CueSheet, AMillionTrackLinesAreCountedNotParsed) {
  std::string cue;
  for (int i = 0; i < 1000000; ++i) cue += "TRACK 01 AUDIO\n";
  EXPECT_THROW(
      {
        try {
          readCueSheet(cue, "d.cue", kCard);
        } catch (const errors::Refusal& refusal) {
          EXPECT_STREQ(refusal.what(), "d.cue: 1000000 TRACK lines; a CD holds 99");
          // Thrown on so that EXPECT_THROW sees it; without this the block would end normally and
          // the test would fail.
          throw;
        }
      },
      errors::Refusal);
}

TEST(CueSheet, TellsWhereEachTrackLiesForItsLength) {
  const std::string cue =
      "FILE \"One \"Two\".flac\" WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
      "  TRACK 02 AUDIO\n    INDEX 01 02:00:00\n"
      "FILE Second file.wav WAVE\n  TRACK 03 AUDIO\n    INDEX 01 00:00:10\n";
  const CueSheet sheet = readCueSheet(cue, "d.cue", kCard);
  ASSERT_EQ(sheet.audio.size(), 3u);
  // Quotes inside the quoted name stay part of it, while the outer pair and the type after it are
  // removed.
  EXPECT_EQ(sheet.audio[0].file, "One \"Two\".flac");
  EXPECT_EQ(sheet.audio[0].startFrames, 0);
  EXPECT_FALSE(sheet.audio[0].lastInFile);
  // 02:00:00 is 120 seconds of 75 frames, 9000 in all.
  EXPECT_EQ(sheet.audio[1].startFrames, 9000);
  EXPECT_TRUE(sheet.audio[1].lastInFile);
  // Without quotes the name runs over its space up to the type at the end of the line.
  EXPECT_EQ(sheet.audio[2].file, "Second file.wav");
  EXPECT_EQ(sheet.audio[2].startFrames, 10);
  EXPECT_TRUE(sheet.audio[2].lastInFile);
}

TEST(CueSheet, AnEmbeddedSheetsAudioIsTheFileItIsIn) {
  const struct {
    std::string_view name;
    std::string text;
  } cases[] = {
      {"its own FILE line", "FILE \"dummy.wav\" WAVE\n" + kOneTrack.substr(18) +
                                "  TRACK 02 AUDIO\n    INDEX 01 00:01:00\n"},
      {"no FILE line", kOneTrack.substr(18) + "  TRACK 02 AUDIO\n    INDEX 01 00:01:00\n"},
  };
  for (const auto& c : cases) {
    // The fourth argument names the file that holds the sheet. It takes the place of dummy.wav in
    // the first case and supplies the name where the second has no FILE line.
    const CueSheet sheet = readCueSheet(c.text, "album.flac", kCard, "/m/album.flac");
    ASSERT_EQ(sheet.audio.size(), 2u) << c.name;
    EXPECT_EQ(sheet.audio[0].file, "/m/album.flac") << c.name;
    // The second track starts at 00:01:00, 75 frames in, so the first lasts 1000 ms in both cases.
    EXPECT_EQ(sheet.disc.tracks[0].milliseconds, 1000) << c.name;
    EXPECT_TRUE(sheet.audio[1].lastInFile) << c.name;
  }
}

}  // namespace
}  // namespace cdinsert::tracks
