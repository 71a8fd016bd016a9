/*
 * Collects what TextLines yields until next returns false and compares it with the expected lines.
 */
#include "tracks/text_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace cdinsert::tracks {
namespace {

std::vector<std::string> linesOf(std::string_view text) {
  std::vector<std::string> lines;
  TextLines reader(text);
  std::string_view line;
  while (reader.next(line)) {
    lines.emplace_back(line);
    // The current line is already in the list, so number() must count from 1.
    EXPECT_EQ(reader.number(), lines.size());
  }
  return lines;
}

TEST(TextLines, TakesEveryLineEndAndALastLineWithoutOne) {
  // CR LF is one line end, but two CRs enclose an empty line.
  const struct {
    std::string_view text;
    std::vector<std::string> lines;
  } cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\nb\n", {"a", "b"}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\rb\rc\r", {"a", "b", "c"}},
      {"a\r\rb", {"a", "", "b"}},
      {"a\n\r\nb\r", {"a", "", "b"}},
      {"\n", {""}},
  };
  for (const auto& c : cases) EXPECT_EQ(linesOf(c.text), c.lines) << c.text;
}

}  // namespace
}  // namespace cdinsert::tracks
