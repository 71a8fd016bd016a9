#include "print/column_fill.h"

#include <gtest/gtest.h>

namespace cdinsert {
namespace {

// Entries of the given heights, their rows named for the entry and the row
// ("3.1", "3.2"), so that where each row went shows.
std::vector<std::vector<std::string>> entriesOf(const std::vector<std::size_t>& heights) {
  std::vector<std::vector<std::string>> entries;
  for (std::size_t i = 0; i < heights.size(); ++i) {
    entries.emplace_back();
    for (std::size_t r = 1; r <= heights[i]; ++r)
      entries.back().push_back(std::to_string(i + 1) + "." + std::to_string(r));
  }
  return entries;
}

std::vector<std::size_t> ones(std::size_t n) {
  return std::vector<std::size_t>(n, 1);
}

std::vector<std::size_t> joined(std::vector<std::size_t> a, const std::vector<std::size_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The rows of `entries` from entry `first` (from 1) to `last`, in order.
std::vector<std::string> rowsOf(const std::vector<std::vector<std::string>>& entries,
                                std::size_t first, std::size_t last) {
  std::vector<std::string> rows;
  for (std::size_t i = first; i <= last; ++i)
    rows.insert(rows.end(), entries[i - 1].begin(), entries[i - 1].end());
  return rows;
}

TEST(TwoColumnFill, LeftColumnFirstAndNoEntrySplit) {
  struct Case {
    const char* what;
    std::vector<std::size_t> heights;
    std::size_t lastLeft;  // the last entry in the left column, from 1 (0: none)
    std::size_t rowsNeeded;
  };
  const Case cases[] = {
      {"nothing", {}, 0, 0},
      {"one column's worth", ones(29), 29, 29},
      {"forty tracks", ones(40), 29, 40},
      {"fifty-eight lines fill both", ones(58), 29, 58},
      {"a track that would straddle the columns moves right", joined(ones(28), {2, 1}), 28, 32},
      {"a track that just fits the left column stays", joined(ones(27), {2, 3}), 28, 32},
      {"a whole column of one entry", {29, 29}, 1, 58},
      {"a heading with its first track", joined({3}, joined(ones(25), {2, 2})), 26, 33},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto entries = entriesOf(c.heights);
    const ColumnFill fill = fillTwoColumns(entries, 29);
    ASSERT_TRUE(fill.columns);
    EXPECT_EQ(fill.columns->left, rowsOf(entries, 1, c.lastLeft));
    EXPECT_EQ(fill.columns->right, rowsOf(entries, c.lastLeft + 1, entries.size()));
    EXPECT_EQ(fill.rowsNeeded, c.rowsNeeded);
    EXPECT_FALSE(fill.tooTall);
  }
}

TEST(TwoColumnFill, WhatTwoColumnsDoNotHoldIsCountedWithTheRowsLeftEmpty) {
  struct Case {
    const char* what;
    std::vector<std::size_t> heights;
    std::size_t rowsNeeded;
    std::optional<std::size_t> tooTall;
  };
  const Case cases[] = {
      {"one row too many", ones(59), 59, std::nullopt},
      {"99 tracks", ones(99), 99, std::nullopt},
      // 58 rows, but the wrapped track leaves the left column's last row
      // empty and the right column one row short.
      {"the empty foot of the left column", joined(ones(28), joined({2}, ones(28))), 59,
       std::nullopt},
      {"every column's foot counts", joined(ones(28), joined({2}, joined(ones(27), {2, 1}))), 61,
       std::nullopt},
      {"an entry taller than a column", {30}, 30, 0},
      {"a tall entry after others", joined(ones(3), {40, 1}), 29 + 40 + 1, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ColumnFill fill = fillTwoColumns(entriesOf(c.heights), 29);
    EXPECT_FALSE(fill.columns);
    EXPECT_EQ(fill.rowsNeeded, c.rowsNeeded);
    EXPECT_EQ(fill.tooTall, c.tooTall);
  }
}

}  // namespace
}  // namespace cdinsert
