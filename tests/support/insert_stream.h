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

// The same with the body in two columns of elite type: `left` and `right`
// are the columns' rows, top to bottom, up to 29 of up to 26 bytes each.
InsertStream expectedTwoColumnInsert(std::string_view nlqAnswer, std::string_view title,
                                     const std::vector<std::string>& left,
                                     const std::vector<std::string>& right);

// The bytes of a front card: a title and a performer of up to 56 bytes each
// in code page 437, centred on rows 18 and 20 of the 37 between its top and
// bottom lines; the title in large type up to 28 bytes.
std::string expectedFrontCard(std::string_view title, std::string_view performer);

}  // namespace cdinsert::test
