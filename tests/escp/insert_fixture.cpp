/*
 * Builds the expected printer bytes of an insert from literal pieces. Row helpers put text between
 * two bars with 45 columns inside, and insertStream joins the rows with the set-up and line
 * spacing codes.
 */
#include "escp/insert_fixture.h"

namespace cdinsert::test {

namespace {

const std::string kRule(45, '\xc4');
const std::string kBar = "\xb3";
const std::string kWide = "\x0e";
const std::string kNarrow = "\x14";
// The literal is split because a hex escape takes in every hex digit that follows, so "0" would
// become part of it.
const std::string kEighth =
    "\x1b"
    "0";
const std::string kSixth =
    "\x1b"
    "2";

std::string line(const std::string& bytes) {
  return bytes + "\r\n";
}

std::string titleRow(std::string_view title) {
  const std::string text(title);
  // Wide characters take two columns: 22 fill 44 of the 45, while 23 would need 46. The title must
  // not exceed 45 bytes, or the unsigned padding count wraps.
  if (title.size() <= 22)
    return kBar + kWide + text + kNarrow + std::string(45 - 2 * title.size(), ' ') + kBar;
  return kBar + text + std::string(45 - title.size(), ' ') + kBar;
}

std::string bodyRow(std::string_view text) {
  return kBar + kWide + std::string(text) + kNarrow + std::string(45 - 2 * text.size(), ' ') + kBar;
}

}  // namespace

std::string insertStream(bool nlq, std::string_view title,
                         const std::vector<std::string>& coverLines) {
  const std::string topCut = "\xda" + kRule + "\xbf - cut here";
  const std::string fold = "\xc3" + kRule + "\xb4 - fold here";
  const std::string bottomCut = "\xc0" + kRule + "\xd9 - cut here";
  const std::string blank = kBar + std::string(45, ' ') + kBar;

  std::string stream = nlq ? "\x1bx\x01" : "";
  stream += "\x1bG";
  stream += line(kEighth) + line(topCut) + line(titleRow(title)) + line(fold);
  // The spacing code comes before the line end, so the feed that ends this line already uses it.
  stream += line(blank + kSixth);
  for (size_t k = 0; k < 29; ++k)
    stream += line(bodyRow(k < coverLines.size() ? coverLines[k] : ""));
  stream += line(blank) + line(blank + kEighth);
  stream += line(fold) + line(titleRow(title)) + line(bottomCut);
  stream += line(kSixth) + line("\x0c");
  return stream;
}

}  // namespace cdinsert::test
