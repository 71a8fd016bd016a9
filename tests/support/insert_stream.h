#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace cdinsert::test {

// The bytes a printer receives for one insert, and where its lines begin.
struct InsertStream {
  std::string bytes;
  // The set-up codes come first: ESC x 1 for "y", then ESC G.
  size_t setupLength = 0;
  // lineStart[n - 1] is the offset of the first byte of printed line n, 1 to 41.
  // Line 1 starts right after the set-up codes.
  std::vector<size_t> lineStart;

  std::string_view setup() const { return std::string_view(bytes).substr(0, setupLength); }
  // The offset of the first byte of front-panel row k, 1 to 29 (printed line k + 5).
  size_t bodyRowStart(int k) const { return lineStart[static_cast<size_t>(k) + 4]; }
  // The offset of the closing form feed.
  size_t formFeed() const { return lineStart[40]; }
};

// The stream for a print-quality answer ("y" or "n"), a title of up to 44
// bytes and up to 29 cover lines of up to 44 bytes each, all in code page
// 437: the body in large type when every line fits 22 bytes, else every body
// row at normal width.
InsertStream expectedInsert(std::string_view nlqAnswer, std::string_view title,
                            const std::vector<std::string>& coverLines);

// The same insert with its body in two columns of elite type: body row k
// holds leftRows[k - 1] and rightRows[k - 1] (each up to 26 bytes, already
// wrapped; missing ones blank), as the frame bar, ESC M, the left text padded
// to 26 bytes, two spaces, the right text padded to 26, ESC P, the frame bar.
InsertStream expectedTwoColumnInsert(std::string_view nlqAnswer, std::string_view title,
                                     const std::vector<std::string>& leftRows,
                                     const std::vector<std::string>& rightRows);

// The bytes of a front card, 4.75 inches square in elite at 1/8-inch line
// feeds: a blank line, the top line, 37 framed rows of 56 bytes (row 18 the
// title, centred, in large type up to 28 bytes, else at elite width; row 20
// the performer, centred), the bottom line, then ESC P, ESC 2 and the form
// feed. It sets no quality: in a job it follows its tray card's set-up.
std::string expectedFrontCard(std::string_view title, std::string_view performer);

}  // namespace cdinsert::test
