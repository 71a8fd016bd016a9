#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace cdinsert {

// How the printer prints the job: near letter quality, or draft.
enum class PrintQuality { kDraft, kNearLetterQuality };

// One entry of an insert's body, a cover line or a track, in code page 437.
struct BodyEntry {
  BodyEntry() = default;
  // A line or a track as its text alone reads: `{line}`.
  BodyEntry(std::string entryText, std::string entryTime = "", bool heading = false)
      : text(std::move(entryText)), time(std::move(entryTime)), keepWithNext(heading) {}

  std::string text;
  // A track's length ("4:33", "1:02:07"), or "" for none: it ends the
  // entry's first row, right-aligned to the layout's width.
  std::string time;
  // A row that heads the entries after it (a set's "Disc 2"): it stays with
  // the next entry, never the last of a column.
  bool keepWithNext = false;
  bool operator==(const BodyEntry&) const = default;
};

// The texts of the case's front card, in code page 437, at most
// kLongestFrontText bytes each: the disc's title and its performer (empty
// for none).
struct FrontText {
  std::string title;
  std::string performer;
  bool operator==(const FrontText&) const = default;
};

// What an insert's entries are, in the words of a refusal: cover lines
// ("line 3"), or the tracks of a list ("track 3", by place).
enum class EntryKind { kLine, kTrack };

// One insert as every front end hands it to the print pipeline: its tray
// card and, when asked for, its front card.
struct Insert {
  PrintQuality quality = PrintQuality::kNearLetterQuality;
  std::string title;  // the spine title, in code page 437
  std::vector<BodyEntry> entries;
  std::optional<FrontText> front;
  EntryKind entryKind = EntryKind::kLine;
};

// The card: 29 body rows; a row holds 22 bytes in large type and 44 at
// normal width, or two columns of 26 in elite type (the 54 elite cells
// inside the frame: 26, two spaces, 26), so that a card holds 58 rows. A
// title prints in large type up to 22 bytes, at normal width up to 44, and
// not at all when longer.
inline constexpr std::size_t kBodyRows = 29;
inline constexpr std::size_t kLargeTypeBytes = 22;
inline constexpr std::size_t kNormalWidthBytes = 44;
inline constexpr std::size_t kColumnBytes = 26;
inline constexpr std::size_t kColumnGap = 2;
inline constexpr std::size_t kTwoColumnBytes = 2 * kColumnBytes + kColumnGap;
inline constexpr std::size_t kTwoColumnRows = 2 * kBodyRows;
inline constexpr std::size_t kLongestLargeTitle = 22;
inline constexpr std::size_t kLongestTitle = 44;
// The front card: its title prints in large type up to 28 bytes, at elite
// width up to 56, and so may its performer.
inline constexpr std::size_t kLongestFrontLargeTitle = 28;
inline constexpr std::size_t kLongestFrontText = 56;

// How the body of one insert prints: every row in large type, every row at
// normal width, or every row two columns of elite type, so that a list
// keeps one look.
enum class Layout { kLargeType, kNormalWidth, kTwoColumns };

// An insert laid out on the card: the spaces after its title inside the
// frame, its body's layout and the text of each of the 29 body rows (empty
// where the body has ended; in two columns, the left column's row padded
// to 26 bytes, two spaces and the right column's row).
struct InsertLayout {
  int titleSpaces = 0;
  Layout layout = Layout::kLargeType;
  std::vector<std::string> rows;
};

// The layout rule: the first layout that holds every entry, its time in
// place. Large type when every entry fits 22 bytes and there are at most
// 29; otherwise normal width, each entry's rows at 44 bytes (entryRows),
// when that makes at most 29 rows; otherwise two columns, each entry's rows
// at 26 bytes, filling the left column's 29 rows and then the right one's,
// an entry's rows never split between them, nor from an entry that heads
// them (fillTwoColumns). An insert that no layout holds is
// refused (errors::Refusal) with what it needs: "70 rows for 60 lines; a
// card holds 58" (each entry but a heading one line of the card's list, or
// one track as entryKind says; the rows left empty at the foot of the left
// column counted), an entry taller than a column ("line 3: 35 rows; a
// column holds 29"), or its title's length when that is too long to print.
InsertLayout layOut(const Insert& insert);

// The title's width rule: the spaces after a title of `length` bytes inside
// the frame, or nothing for a title too long to print.
std::optional<int> titleSpacesFor(std::size_t length);

// An entry's text as rows of at most `width` bytes (more than 3): a row
// breaks at its last space that leaves at most `width` bytes on it (the
// space is dropped), and the rest goes on in the next row after three
// spaces; a word longer than a continued row holds is not moved but cut at
// the row's end. Time is linear in the text's length.
std::vector<std::string> wrapEntry(std::string_view text, std::size_t width);
// How many rows wrapEntry makes of `text`, without making them.
std::size_t wrappedRowCount(std::string_view text, std::size_t width);

// An entry's rows at `width` bytes: its text wrapped as wrapEntry does, but
// in what its time and one space before it leave of the first row, which
// then ends with the time, right-aligned to `width`; its later rows have the
// full width.
std::vector<std::string> entryRows(const BodyEntry& entry, std::size_t width);
// How many rows entryRows makes of `entry`, without making them.
std::size_t entryRowCount(const BodyEntry& entry, std::size_t width);

}  // namespace cdinsert
