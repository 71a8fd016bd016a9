#include <gtest/gtest.h>

#include <cmath>

#include "render/png_image.h"
#include "render/render_process.h"
#include "support/insert_stream.h"

namespace cdinsert::test {
namespace {

// At 300 dpi: a column of 1/10 inch is 30 pixels, one pixel the tolerance.
constexpr double kDpi = 300;
constexpr double kColumn = kDpi / 10;
constexpr double kTolerance = 1;

// The typical insert rendered to PNG and measured: where the frame's lines
// stand, and that they run unbroken.
class InsertGeometry : public testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    const std::string png = folder_.path + "/insert.png";
    const std::string stream =
        expectedInsert(GetParam() ? "y" : "n", "Greatest Hits", {"The Best Of", "1985 - 1995"})
            .bytes;
    ASSERT_EQ(runRender(folder_.path, {"-o", png}, stream), 0);
    image_ = PngImage(png);
    ASSERT_EQ(image_.width(), std::lround(210 / 25.4 * kDpi));  // A4 in the C locale
    ASSERT_EQ(image_.height(), std::lround(297 / 25.4 * kDpi));
    // Down the middle of column 40, right of all the text: the four rules.
    rules_ = image_.runsInColumn(columnCentre(40), 0, image_.height());
    ASSERT_EQ(rules_.size(), 4u);
    // Across the front panel, below the cover lines: the two edges.
    edges_ = image_.runsInRow(static_cast<int>((rules_[1] + rules_[2]) / 2), 0, image_.width());
    ASSERT_EQ(edges_.size(), 2u);
  }

  static int columnCentre(int column) {
    return static_cast<int>(kDpi / 4 + (column - 0.5) * kColumn);
  }

  bool darkAlongColumn(double x, double from, double to) const {
    for (int y = static_cast<int>(std::ceil(from)); y < to; ++y) {
      if (!image_.dark(static_cast<int>(x), y)) return false;
    }
    return true;
  }

  bool darkAlongRow(double y, double from, double to) const {
    for (int x = static_cast<int>(std::ceil(from)); x < to; ++x) {
      if (!image_.dark(x, static_cast<int>(y))) return false;
    }
    return true;
  }

  TempFolder folder_;
  PngImage image_{""};
  std::vector<double> rules_;  // top cut, top fold, bottom fold, bottom cut
  std::vector<double> edges_;  // left, right
};

TEST_P(InsertGeometry, BoxIsFortySevenColumnsWide) {
  EXPECT_NEAR(edges_[1] - edges_[0], 4.6 * kDpi, kTolerance);
}

TEST_P(InsertGeometry, CutLinesFiveAndElevenTwelfthsInchesApart) {
  EXPECT_NEAR(rules_[3] - rules_[0], 71.0 / 12 * kDpi, kTolerance);
}

TEST_P(InsertGeometry, EndWindowStripsAQuarterInch) {
  EXPECT_NEAR(rules_[1] - rules_[0], kDpi / 4, kTolerance);
  EXPECT_NEAR(rules_[3] - rules_[2], kDpi / 4, kTolerance);
}

TEST_P(InsertGeometry, FirstCharacterAtTheMargins) {
  // Column 1 centred 1/4 inch + 1/20 inch in; line 2 (the first with ink)
  // 1/2 inch + 1/8 inch down, its rule at the middle of the nine pins.
  EXPECT_NEAR(edges_[0], (0.25 + 0.05) * kDpi, kTolerance);
  EXPECT_NEAR(rules_[0], (0.5 + 0.125 + 4.5 / 72) * kDpi, kTolerance);
}

TEST_P(InsertGeometry, FrameLinesUnbroken) {
  for (const double x : edges_) EXPECT_TRUE(darkAlongColumn(x, rules_[0], rules_[3])) << x;
  for (const double y : rules_) EXPECT_TRUE(darkAlongRow(y, edges_[0], edges_[1])) << y;
}

TEST_P(InsertGeometry, NothingOutsideTheBoxButTheMarks) {
  const int left = static_cast<int>(edges_[0]) - 4, right = static_cast<int>(edges_[1]) + 4;
  EXPECT_FALSE(image_.anyDark(0, 0, left, image_.height()));
  EXPECT_FALSE(image_.anyDark(0, 0, right, static_cast<int>(rules_[0]) - 4));
  EXPECT_FALSE(image_.anyDark(0, 0, image_.width(), static_cast<int>(rules_[0]) - 25));
  EXPECT_FALSE(
      image_.anyDark(0, static_cast<int>(rules_[3]) + 15, image_.width(), image_.height()));
  // Right of the box, a mark on each rule's line and nothing else; the
  // space in column 48 keeps it clear of the corner.
  const int markStart = columnCentre(49) - 15;
  EXPECT_FALSE(image_.anyDark(right, 0, markStart, image_.height()));
  for (size_t i = 0; i < rules_.size(); ++i) {
    const int y = static_cast<int>(rules_[i]);
    EXPECT_TRUE(image_.anyDark(markStart, y - 25, markStart + 12 * 30, y + 15)) << i;
  }
  EXPECT_FALSE(image_.anyDark(markStart, static_cast<int>(rules_[1]) + 15, image_.width(),
                              static_cast<int>(rules_[2]) - 25));
}

INSTANTIATE_TEST_SUITE_P(Quality, InsertGeometry, testing::Values(true, false),
                         [](const auto& test) {
                           return test.param ? "NearLetterQuality" : "Draft";
                         });

}  // namespace
}  // namespace cdinsert::test
