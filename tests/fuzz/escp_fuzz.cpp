// The ESC/P interpreter on arbitrary streams: every printed character lies
// on the sheet, sheets stay bounded, nothing is printed for a stream of
// control codes alone, and splitting the stream anywhere changes nothing.
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "escp/interpreter.h"

namespace {

using namespace cdinsert::escp;

void require(bool condition) {
  if (!condition) std::abort();
}

bool samePages(const std::vector<Page>& a, const std::vector<Page>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i].chars != b[i].chars) return false;
  return true;
}

std::vector<Page> interpret(const PaperFeed& paper, std::string_view stream,
                            std::string_view splits) {
  std::vector<Page> pages;
  Interpreter printer(paper, [&](const Page& page) {
    require(!page.chars.empty());
    require(page.chars.size() <= kMaxCharsPerPage);
    for (const PrintedChar& c : page.chars) {
      const int cells = c.doubleWidth ? 2 : 1;
      require(c.column >= 0 && c.column + cells <= kMostCellsPerLine);
      require(c.x >= 0 && c.x + widthOf(c) <= kLineWidth);
      require(c.y >= 0 && c.y < paper.formLength);
      require(c.code >= 0x20 && c.code != 0x7F);
    }
    pages.push_back(page);
  });
  for (const char split : splits) {
    const std::size_t n = static_cast<unsigned char>(split) % (stream.size() + 1);
    printer.feed(stream.substr(0, n));
    stream.remove_prefix(n);
  }
  printer.feed(stream);
  printer.finish();
  return pages;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The first bytes choose how the stream is split; the rest is the stream.
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t splitCount = input.empty() ? 0 : static_cast<unsigned char>(input[0]) % 8;
  if (input.size() < 1 + splitCount) return 0;
  const std::string_view splits = input.substr(1, splitCount);
  const std::string_view stream = input.substr(1 + splitCount);

  const PaperFeed paper;
  const std::vector<Page> whole = interpret(paper, stream, {});
  require(samePages(whole, interpret(paper, stream, splits)));
  require(whole.size() <= stream.size());
  return 0;
}
