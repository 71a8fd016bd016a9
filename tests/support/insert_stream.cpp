/*
 * Builds, byte by byte, the printer output that the tests expect for a given set of answers. One
 * shared routine lays out the lines around the 29 body rows and calls back for each of those, so
 * the one-column and two-column inserts differ only in that callback. The front card is put
 * together separately, as a plain string without line offsets.
 */
#include "support/insert_stream.h"

#include <functional>

namespace cdinsert::test {
namespace {

// Kept apart from the character after it: written as one literal, "\x1b0" would be read as a
// single, longer hex escape.
const std::string kEsc = "\x1b";
const std::string kLineEnd = "\r\n";
const std::string kBar = "\xb3";
const std::string kSo = "\x0e";
const std::string kDc4 = "\x14";
const std::string kRule(45, '\xc4');

std::string kTopCutLine() {
  return "\xda" + kRule + "\xbf" + " - cut here";
}
std::string kFoldLine() {
  return "\xc3" + kRule + "\xb4" + " - fold here";
}
std::string kBottomCutLine() {
  return "\xc0" + kRule + "\xd9" + " - cut here";
}
std::string kBlankFramedRow() {
  return kBar + std::string(45, ' ') + kBar;
}

// Up to 22 bytes the title is in double width and takes two columns a byte.
std::string titleRow(std::string_view title) {
  // 22 bytes fill 44 of the 45 columns and leave one space; 23 would need 46. A title must not
  // exceed 45 bytes, or the unsigned subtraction wraps.
  std::string text(title);
  if (title.size() <= 22) {
    return kBar + kSo + text + kDc4 + std::string(45 - 2 * title.size(), ' ') + kBar;
  }
  return kBar + text + std::string(45 - title.size(), ' ') + kBar;
}

// Large type, or, when any line of the insert is longer than 22 bytes,
// normal width for every row, with no SO and no DC4.
std::string bodyRow(std::string_view line, bool normalWidth) {
  if (normalWidth) return kBar + std::string(line) + std::string(45 - line.size(), ' ') + kBar;
  return kBar + kSo + std::string(line) + kDc4 + std::string(45 - 2 * line.size(), ' ') + kBar;
}

void addLine(InsertStream& stream, const std::string& line) {
  // Taken before the append, so the offset is that of the line's first byte.
  stream.lineStart.push_back(stream.bytes.size());
  stream.bytes += line + kLineEnd;
}

// Text centred in `width` cells: the left spaces are half of what is left,
// rounded down.
std::string centred(const std::string& text, size_t cells, size_t width) {
  // `cells` counts printed columns, not bytes, since SO and DC4 take none. With 5 cells in 56, 25
  // spaces go left and 26 right.
  const size_t left = (width - cells) / 2;
  return std::string(left, ' ') + text + std::string(width - cells - left, ' ');
}

std::string padded(const std::string& text, size_t width) {
  return text + std::string(width - text.size(), ' ');
}

std::string frontTitle(std::string_view title) {
  const std::string text(title);
  if (title.size() <= 28) return centred(kSo + text + kDc4, 2 * title.size(), 56);
  return centred(text, title.size(), 56);
}

// The insert's lines around body rows 1 to 29 made by `body`.
InsertStream insertWithBody(std::string_view nlqAnswer, std::string_view title,
                            const std::function<std::string(size_t k)>& body) {
  InsertStream stream;
  if (nlqAnswer == "y") stream.bytes += kEsc + "x\x01";
  stream.bytes += kEsc + "G";
  // The set-up codes have no line end of their own, so the first line starts at exactly this
  // offset.
  stream.setupLength = stream.bytes.size();
  addLine(stream, kEsc + "0");
  addLine(stream, kTopCutLine());
  addLine(stream, titleRow(title));
  addLine(stream, kFoldLine());
  addLine(stream, kBlankFramedRow() + kEsc + "2");
  // Five lines come before, so body row k has its offset in lineStart[k + 4].
  for (size_t k = 1; k <= 29; ++k) addLine(stream, body(k));
  addLine(stream, kBlankFramedRow());
  addLine(stream, kBlankFramedRow() + kEsc + "0");
  addLine(stream, kFoldLine());
  addLine(stream, titleRow(title));
  addLine(stream, kBottomCutLine());
  addLine(stream, kEsc + "2");
  addLine(stream, "\x0c");
  return stream;
}

}  // namespace

InsertStream expectedInsert(std::string_view nlqAnswer, std::string_view title,
                            const std::vector<std::string>& coverLines) {
  bool normalWidth = false;
  // One long line switches all 29 rows, including the empty ones, which otherwise still carry SO
  // and DC4.
  for (const std::string& line : coverLines) normalWidth = normalWidth || line.size() > 22;
  return insertWithBody(nlqAnswer, title, [&](size_t k) {
    return bodyRow(k <= coverLines.size() ? coverLines[k - 1] : "", normalWidth);
  });
}

InsertStream expectedTwoColumnInsert(std::string_view nlqAnswer, std::string_view title,
                                     const std::vector<std::string>& leftRows,
                                     const std::vector<std::string>& rightRows) {
  auto text = [](const std::vector<std::string>& rows, size_t k) {
    return padded(k <= rows.size() ? rows[k - 1] : "", 26);
  };
  return insertWithBody(nlqAnswer, title, [&](size_t k) {
    // The 26 + 2 + 26 = 54 characters at 12 per inch (ESC M) are as wide as the frame's 45 at 10
    // per inch (ESC P).
    return kBar + kEsc + "M" + text(leftRows, k) + "  " + text(rightRows, k) + kEsc + "P" + kBar;
  });
}

std::string expectedFrontCard(std::string_view title, std::string_view performer) {
  std::string card = kEsc + "0" + kEsc + "M" + kLineEnd;
  card += "\xda" + std::string(56, '\xc4') + "\xbf - cut here" + kLineEnd;
  for (int row = 1; row <= 37; ++row) {
    std::string text(56, ' ');
    if (row == 18) text = frontTitle(title);
    // The performer is never doubled, so up to 56 bytes fit.
    if (row == 20) text = centred(std::string(performer), performer.size(), 56);
    card += kBar + text + kBar + kLineEnd;
  }
  card += "\xc0" + std::string(56, '\xc4') + "\xd9 - cut here" + kLineEnd;
  return card + kEsc + "P" + kEsc + "2" + kLineEnd + "\x0c" + kLineEnd;
}

}  // namespace cdinsert::test
