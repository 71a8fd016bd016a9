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

// Every elite row fills the 54 columns inside the frame, and the pitch is
// back to pica before the bar.
std::string eliteRow(std::string_view left, std::string_view right) {
  return kBar + kEsc + "M" + std::string(left) + std::string(26 - left.size(), ' ') + "  " +
         std::string(right) + std::string(26 - right.size(), ' ') + kEsc + "P" + kBar;
}

void addLine(InsertStream& stream, const std::string& line) {
  stream.lineStart.push_back(stream.bytes.size());
  stream.bytes += line + kLineEnd;
}

// The insert around its 29 body rows, each with its frame bars.
InsertStream insertAround(std::string_view nlqAnswer, std::string_view title,
                          const std::vector<std::string>& bodyRows) {
  InsertStream stream;
  if (nlqAnswer == "y") stream.bytes += kEsc + "x\x01";
  stream.bytes += kEsc + "G";
  stream.setupLength = stream.bytes.size();
  addLine(stream, kEsc + "0");
  addLine(stream, kTopCutLine());
  addLine(stream, titleRow(title));
  addLine(stream, kFoldLine());
  addLine(stream, kBlankFramedRow() + kEsc + "2");
  for (const std::string& row : bodyRows) addLine(stream, row);
  addLine(stream, kBlankFramedRow());
  addLine(stream, kBlankFramedRow() + kEsc + "0");
  addLine(stream, kFoldLine());
  addLine(stream, titleRow(title));
  addLine(stream, kBottomCutLine());
  addLine(stream, kEsc + "2");
  addLine(stream, "\x0c");
  return stream;
}

// A front card's row: the text centred in 56 columns, the odd space on the
// right; large type takes two columns a byte.
std::string frontRow(std::string_view text, bool large) {
  const size_t room = 56 - (large ? 2 * text.size() : text.size());
  const std::string shown = large ? kSo + std::string(text) + kDc4 : std::string(text);
  return kBar + std::string(room / 2, ' ') + shown + std::string(room - room / 2, ' ') + kBar;
}

}  // namespace

InsertStream expectedInsert(std::string_view nlqAnswer, std::string_view title,
                            const std::vector<std::string>& coverLines) {
  bool normalWidth = false;
  for (const std::string& line : coverLines) normalWidth = normalWidth || line.size() > 22;
  std::vector<std::string> rows;
  for (size_t k = 1; k <= 29; ++k)
    rows.push_back(bodyRow(k <= coverLines.size() ? coverLines[k - 1] : "", normalWidth));
  return insertAround(nlqAnswer, title, rows);
}

InsertStream expectedTwoColumnInsert(std::string_view nlqAnswer, std::string_view title,
                                     const std::vector<std::string>& left,
                                     const std::vector<std::string>& right) {
  std::vector<std::string> rows;
  for (size_t k = 0; k < 29; ++k)
    rows.push_back(eliteRow(k < left.size() ? left[k] : "", k < right.size() ? right[k] : ""));
  return insertAround(nlqAnswer, title, rows);
}

std::string expectedFrontCard(std::string_view title, std::string_view performer) {
  const std::string rule(56, '\xc4');
  std::string card = kEsc + "0" + kEsc + "M" + kLineEnd;
  card += "\xda" + rule + "\xbf - cut here" + kLineEnd;
  for (int row = 1; row <= 37; ++row) {
    if (row == 18)
      card += frontRow(title, title.size() <= 28);
    else if (row == 20)
      card += frontRow(performer, false);
    else
      card += kBar + std::string(56, ' ') + kBar;
    card += kLineEnd;
  }
  card += "\xc0" + rule + "\xd9 - cut here" + kLineEnd;
  return card + kEsc + "P" + kEsc + "2" + kLineEnd + "\x0c" + kLineEnd;
}

}  // namespace cdinsert::test
