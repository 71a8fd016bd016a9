/*
 * Builds the byte stream a finished insert should consist of, for comparison with real output. The
 * setup bytes come first, then 41 lines that each end in a carriage return and line feed: a top
 * part with the title, 29 body rows and a bottom part with the title again. Line offsets are
 * recorded along the way, so a test can find a given line.
 */
#include "support/insert_stream.h"

namespace cdinsert::test {
namespace {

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
  std::string text(title);
  // 22 bytes take 44 of the 45 columns, and 23 would need 46. A 10-byte title is followed by 45 -
  // 20 = 25 spaces.
  if (title.size() <= 22) {
    return kBar + kSo + text + kDc4 + std::string(45 - 2 * title.size(), ' ') + kBar;
  }
  // The title may have at most 45 bytes, since the unsigned subtraction would wrap beyond that.
  // The same holds for body lines.
  return kBar + text + std::string(45 - title.size(), ' ') + kBar;
}

// Large type, or, when any line of the insert is longer than 22 bytes,
// normal width for every row, with no SO and no DC4.
std::string bodyRow(std::string_view line, bool normalWidth) {
  if (normalWidth) return kBar + std::string(line) + std::string(45 - line.size(), ' ') + kBar;
  return kBar + kSo + std::string(line) + kDc4 + std::string(45 - 2 * line.size(), ' ') + kBar;
}

void addLine(InsertStream& stream, const std::string& line) {
  // Taken before the append, so it is the offset of the line's first byte.
  stream.lineStart.push_back(stream.bytes.size());
  stream.bytes += line + kLineEnd;
}

}  // namespace

InsertStream expectedInsert(std::string_view nlqAnswer, std::string_view title,
                            const std::vector<std::string>& coverLines) {
  InsertStream stream;
  if (nlqAnswer == "y") stream.bytes += kEsc + "x\x01";
  stream.bytes += kEsc + "G";
  // Marks where the setup ends and the first line starts; it is two bytes, or five after the
  // answer "y".
  stream.setupLength = stream.bytes.size();
  addLine(stream, kEsc + "0");
  addLine(stream, kTopCutLine());
  addLine(stream, titleRow(title));
  addLine(stream, kFoldLine());
  addLine(stream, kBlankFramedRow() + kEsc + "2");
  bool normalWidth = false;
  // One line over 22 bytes switches the whole body, including a line past the twenty-ninth, which
  // itself is not written.
  for (const std::string& line : coverLines) normalWidth = normalWidth || line.size() > 22;
  // Always 29 rows: missing lines become blank rows, which keep the SO and DC4 bytes in large
  // type.
  for (size_t k = 1; k <= 29; ++k) {
    addLine(stream, bodyRow(k <= coverLines.size() ? coverLines[k - 1] : "", normalWidth));
  }
  addLine(stream, kBlankFramedRow());
  addLine(stream, kBlankFramedRow() + kEsc + "0");
  addLine(stream, kFoldLine());
  addLine(stream, titleRow(title));
  addLine(stream, kBottomCutLine());
  addLine(stream, kEsc + "2");
  // The form feed is a line of its own and is followed by a line end too.
  addLine(stream, "\x0c");
  return stream;
}

}  // namespace cdinsert::test
