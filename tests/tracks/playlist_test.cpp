/*
 * Feeds playlist text to readPlaylist and checks the Disc it returns or the errors::Refusal it
 * throws. The tables cover how a track title is chosen, from #EXTINF or else from the entry's file
 * name, and how entries over the card's limit are refused. A last test covers track lengths.
 */
#include "tracks/playlist.h"

#include <gtest/gtest.h>

#include "errors/refusal.h"
#include "tracks/entry_name.h"

namespace cdinsert::tracks {
namespace {

constexpr std::size_t kCard = 58;

struct PlaylistCase {
  std::string_view name;
  std::string text;
  std::string title;
  std::vector<std::string> titles;  // the tracks', numbered 1, 2, ...
  std::string refusal;              // else what is refused
};

TEST(Playlist, TakesEachEntryAsPlayersWriteIt) {
  // An empty #EXTINF title falls back to the file name, as with Hey. A leading number of one or
  // two digits is dropped, but "123 Go" and "1999" stay whole, and "05" stays because nothing else
  // would remain.
  const PlaylistCase cases[] = {
      {"CR line ends", "/m/One.mp3\r/m/Two.mp3\r/m/Three.mp3\r", "", {"One", "Two", "Three"}, ""},
      {"#EXTINF attributes, a title after the first comma outside quotes",
       "#EXTM3U\r\n#PLAYLIST:Road Trip\r\n"
       "#EXTINF:-1 tvg-name=\"A, B\" group-title=\"x\",Pixies - Where Is My Mind?\r\n"
       "a.mp3\r\n\r\n#EXTINF:12,\r\nC:\\Music\\Hey.flac\r\n# a comment\r\nlast.ogg",
       "Road Trip",
       {"Pixies - Where Is My Mind?", "Hey", "last"},
       ""},
      {"file URIs and URLs",
       "file:///home/me/04%20Don%27t%20Stop.flac\nhttp://radio.example/live%21.ogg?id=3#top\n"
       "file://host/m/a%2.mp3\n",
       "",
       {"Don't Stop", "live!", "a%2"},
       ""},
      {"leading track numbers",
       "01 - Second Hand News.flac\n02. Dreams.flac\n03_Never_Going.flac\n4 Don't Stop.flac\n"
       "05.flac\n123 Go.flac\n1999.mp3\nWhy?.mp3\n",
       "",
       {"Second Hand News", "Dreams", "Never_Going", "Don't Stop", "05", "123 Go", "1999", "Why?"},
       ""},
      {"no entry", "#EXTM3U\n#EXTINF:1,Lonely\n\n", "", {}, "l.m3u: no entry in it"},
  };
  for (const PlaylistCase& c : cases) {
    try {
      const Disc disc = readPlaylist(c.text, "/m/l.m3u", kCard);
      EXPECT_EQ("", c.refusal) << c.name;
      EXPECT_EQ(disc.name, "l") << c.name;
      EXPECT_EQ(disc.title, c.title) << c.name;
      std::vector<std::string> titles;
      for (std::size_t i = 0; i < disc.tracks.size(); ++i) {
        EXPECT_EQ(disc.tracks[i].number, static_cast<int>(i) + 1) << c.name;
        titles.push_back(disc.tracks[i].title);
      }
      EXPECT_EQ(titles, c.titles) << c.name;
    } catch (const errors::Refusal& refusal) {
      // The message starts with the path as passed in, while disc.name is only its stem, "l".
      EXPECT_EQ(refusal.what(), "/m/" + c.refusal) << c.name;
    }
  }
}

std::string repeated(std::string_view line, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += line;
  return text;
}

// 59 is the first count over the limit; the million-entry case shows that the message gives the
// full total, not the point where the limit was passed.
TEST(Playlist, EntriesPastTheCardAreCountedNotKept) {
  const struct {
    std::string text;
    std::string refusal;
  } cases[] = {
      {repeated("a\n", 59), "l.m3u: 59 tracks; a card holds 58 at most"},
      {repeated("a\r", 1000000), "l.m3u: 1000000 tracks; a card holds 58 at most"},
  };
  for (const auto& c : cases) {
    try {
      readPlaylist(c.text, "l.m3u", kCard);
      // Without this, a call that throws nothing would pass unnoticed.
      ADD_FAILURE() << c.refusal;
    } catch (const errors::Refusal& refusal) {
      EXPECT_EQ(refusal.what(), c.refusal);
    }
  }
}

TEST(Playlist, ExtInfSecondsAboveZeroAreTheLength) {
  // The last entry has no #EXTINF, so it must not inherit the 3500 ms of the one before.
  const Disc disc =
      readPlaylist("#EXTINF:215,A\na\n#EXTINF:-1,B\nb\n#EXTINF:3.5 x=\"1\",C\nc\nd\n", "l", kCard);
  // ASSERT stops the test here, before the indexing below could run past the end.
  ASSERT_EQ(disc.tracks.size(), 4u);
  EXPECT_EQ(disc.tracks[0].milliseconds, 215000);
  EXPECT_EQ(disc.tracks[1].milliseconds, std::nullopt);
  EXPECT_EQ(disc.tracks[2].milliseconds, 3500);
  EXPECT_EQ(disc.tracks[3].milliseconds, std::nullopt);
}

}  // namespace
}  // namespace cdinsert::tracks
