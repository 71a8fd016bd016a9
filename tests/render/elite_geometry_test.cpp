#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "render/png_image.h"
#include "render/render_process.h"
#include "render/sheet_measure.h"
#include "support/insert_stream.h"

namespace cdinsert::test {
namespace {

// Cards in elite type, measured on the sheet as the renderer draws it: its
// PDF drawn at 600 dpi by poppler, and its own 300 dpi PNG. Lines are found
// by scanning, and placed to a fraction of a pixel by the ink across them.
constexpr double kLeftMargin = 0.25;        // inches: the printable area's left edge
constexpr double kElite = 1.0 / 12;         // inches: an elite cell
constexpr double kPinsMiddle = 4.5 / 72;    // inches: a rule's height below its line's top
constexpr const char* kFullBlock = "\xdb";  // fills its cell, in either quality
constexpr const char* kNearLetterQuality = "y";

enum class Output { kPdf, kPng };

struct Sheet {
  bool nlq;
  Output output;
};

std::string nameOf(const Sheet& sheet) {
  return std::string(sheet.nlq ? "NearLetterQuality" : "Draft") +
         (sheet.output == Output::kPdf ? "Pdf" : "Png");
}

std::string testName(const testing::TestParamInfo<Sheet>& info) {
  return nameOf(info.param);
}

void PrintTo(const Sheet& sheet, std::ostream* os) {
  *os << nameOf(sheet);
}

const std::vector<Sheet> kSheets = {
    {false, Output::kPdf}, {true, Output::kPdf}, {false, Output::kPng}, {true, Output::kPng}};

std::string repeated(const std::string& text, int times) {
  std::string all;
  for (int i = 0; i < times; ++i) all += text;
  return all;
}

// The sheets of a job rendered as `sheet` asks, page `page` (1 on) of it
// read back at its resolution.
class Measured : public testing::TestWithParam<Sheet>, protected SheetMeasure {
 protected:
  void render(const std::string& stream, int page) {
    const bool pdf = GetParam().output == Output::kPdf;
    const std::string out = folder_.path + (pdf ? "/job.pdf" : "/job.png");
    ASSERT_EQ(runRender(folder_.path, {"-o", out}, stream), 0);
    if (!pdf) {
      dpi_ = 300;
      image_ = PngImage(page == 1 ? out : folder_.path + "/job-" + std::to_string(page) + ".png");
    } else {
      dpi_ = 600;
      image_ = pdfPageAt600Dpi(out, page, folder_.path);
    }
    ASSERT_GT(image_.width(), 0);
  }

  TempFolder folder_;
};

// A tray card of two columns: row 1 full blocks in both columns, row 2 26
// capitals H in both, then tracks; the title, a large H, short enough to
// leave the space between the columns clear from the top cut to the bottom
// one.
class TwoColumnTrayCard : public Measured {
 protected:
  void SetUp() override {
    std::vector<std::string> left = {repeated(kFullBlock, 26), std::string(26, 'H')};
    std::vector<std::string> right = left;
    for (int k = 3; k <= 29; ++k) {
      left.push_back((k < 10 ? "0" : "") + std::to_string(k) + " Where Is My Mind");
      right.push_back(std::to_string(k + 29) + " Wave of Mutilation, wrapped");
      right.back().resize(26);
    }
    render(
        expectedTwoColumnInsert(GetParam().nlq ? kNearLetterQuality : "n", "H", left, right).bytes,
        1);
    // Down the space between the columns (elite cells 27 and 28 of the
    // text, which starts 1/10 inch in): the four rules.
    rules_ = rulesDownColumn(pixels(kLeftMargin + 0.1 + 27 * kElite));
    ASSERT_EQ(rules_.size(), 4u);
    // Across line 36, the blank framed row above the bottom fold: the two edges.
    edges_ = barsAlongRow(rules_[2] - pixels(1.0 / 8));
    ASSERT_EQ(edges_.size(), 2u);
  }

  // The top of the print line of body row k: line k + 5, below the top fold
  // line (line 4) by 1/8 inch and then k sixths.
  double bodyRowTop(int k) const { return rules_[1] - pixels(kPinsMiddle - 1.0 / 8 - k / 6.0); }

  // Where elite cell i of the text starts: the left column's cells 0 to 25,
  // the right one's 28 to 53.
  double cellLeft(int i) const { return edges_[0] + pixels(0.05 + i * kElite); }

  std::vector<double> rules_;  // top cut, top fold, bottom fold, bottom cut
  std::vector<double> edges_;  // left, right
};

TEST_P(TwoColumnTrayCard, FrameKeepsItsSize) {
  EXPECT_NEAR(millimetres(edges_[1] - edges_[0]), 116.84, 0.05);
  EXPECT_NEAR(millimetres(rules_[3] - rules_[0]), 150.28, 0.05);
  for (const double x : edges_) EXPECT_TRUE(darkAlongColumn(x, rules_[0], rules_[3])) << x;
  for (const double y : rules_) EXPECT_TRUE(darkAlongRow(y, edges_[0], edges_[1])) << y;
}

// Between each bar and the text beside it, over every body row, no ink: the
// 54 elite cells end where the pica bars' cells begin.
TEST_P(TwoColumnTrayCard, NoInkOverTheBars) {
  const int top = static_cast<int>(bodyRowTop(1)), bottom = static_cast<int>(bodyRowTop(30));
  const double clear = pixels(0.4 / 72) + 1;  // half a stroke and a pixel
  const double cellEdge = pixels(0.05) - 1;   // from a bar's centre to the text, less a pixel
  EXPECT_FALSE(image_.anyDark(static_cast<int>(edges_[0] + clear), top,
                              static_cast<int>(edges_[0] + cellEdge), bottom));
  EXPECT_FALSE(image_.anyDark(static_cast<int>(edges_[1] - cellEdge), top,
                              static_cast<int>(edges_[1] - clear) + 1, bottom));
  // The blocks reach the bars' cells on both sides.
  const double blocks = bodyRowTop(1) + pixels(kPinsMiddle);
  EXPECT_TRUE(image_.dark(static_cast<int>(edges_[0] + cellEdge + 2), static_cast<int>(blocks)));
  EXPECT_TRUE(image_.dark(static_cast<int>(edges_[1] - cellEdge - 2), static_cast<int>(blocks)));
}

// 26 elite blocks span 26/12 inch; 26 capitals stand a twelfth of an inch
// apart, each in the middle of its cell.
TEST_P(TwoColumnTrayCard, EliteCellsATwelfthOfAnInch) {
  const int y = static_cast<int>(bodyRowTop(1) + pixels(kPinsMiddle));
  for (const int first : {0, 28}) {
    const double span = image_.ink(static_cast<int>(cellLeft(first)) - 4, y,
                                   static_cast<int>(cellLeft(first + 26)) + 4, y + 1);
    EXPECT_NEAR(millimetres(span), 26 * kElite / kMillimetre, 0.05) << first;
  }
  const double top = bodyRowTop(2), bottom = bodyRowTop(3);
  // Half a dot column of draft (1/288 inch) and a pixel.
  const double tolerance = pixels(1.0 / 288) + 1;
  for (const int first : {0, 28}) {
    std::vector<double> centres;
    for (int i = first; i < first + 26; ++i) {
      centres.push_back(inkCentre(cellLeft(i), top, cellLeft(i + 1), bottom));
      EXPECT_NEAR(centres.back(), (cellLeft(i) + cellLeft(i + 1)) / 2, tolerance) << i;
    }
    EXPECT_NEAR(centres.back() - centres.front(), pixels(25 * kElite), 1) << first;
  }
}

// An elite letter is the pica one drawn 10/12 as wide: the title's H, twice
// as wide as pica, carries 24/10 the ink of each H of the body.
TEST_P(TwoColumnTrayCard, LettersNarrowedToTheCell) {
  const int titleTop = static_cast<int>(rules_[0] - pixels(kPinsMiddle - 1.0 / 8));
  const double large = image_.ink(static_cast<int>(edges_[0] + pixels(0.05)), titleTop,
                                  static_cast<int>(edges_[0] + pixels(0.25)),
                                  titleTop + static_cast<int>(pixels(0.125)));
  for (const int i : {0, 25, 28, 53}) {
    // The whole print line, its rows rounded rather than cut: a rule placed
    // by its ink moves by a fiftieth of a pixel with the image's grey
    // levels, and a window cut one row off takes a row of the letters.
    const double elite =
        image_.ink(static_cast<int>(cellLeft(i)), static_cast<int>(std::lround(bodyRowTop(2))),
                   static_cast<int>(cellLeft(i + 1)), static_cast<int>(std::lround(bodyRowTop(3))));
    EXPECT_NEAR(elite / large, 10.0 / 24, 0.02) << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Sheets, TwoColumnTrayCard, testing::ValuesIn(kSheets), testName);

// A tray card and its front card in one job: the front card is the second
// sheet, its frame 4.75 inches square.
class FrontCard : public Measured {
 protected:
  static constexpr const char* kTitle = "Surfer Rosa";  // large type: 22 cells
  static constexpr const char* kPerformer = "Pixies";

  void SetUp() override {
    const std::string quality = GetParam().nlq ? kNearLetterQuality : "n";
    render(expectedInsert(quality, "Surfer Rosa", {"01 Bone Machine"}).bytes +
               expectedFrontCard(kTitle, kPerformer),
           2);
    // Down a column half an inch inside the left bar, clear of the texts:
    // the top line and the bottom one.
    edges_ = barsAlongRow(pixels(1.5));
    ASSERT_EQ(edges_.size(), 2u);
    rules_ = rulesDownColumn(edges_[0] + pixels(0.5));
    ASSERT_EQ(rules_.size(), 2u);
  }

  // The top of framed row k (1 to 37), k eighths below the top line's.
  double rowTop(int k) const { return rules_[0] - pixels(kPinsMiddle - k / 8.0); }

  // How far the ink of row k stands from the frame's middle, and how wide it is.
  std::pair<double, double> offsetAndWidth(int k) const {
    const auto [first, last] = inkSpan(edges_[0] + pixels(0.05), rowTop(k) - pixels(2.0 / 72),
                                       edges_[1] - pixels(0.05), rowTop(k + 1));
    return {(first + last + 1) / 2.0 - (edges_[0] + edges_[1]) / 2, last + 1 - first};
  }

  std::vector<double> edges_;  // left, right
  std::vector<double> rules_;  // top, bottom
};

TEST_P(FrontCard, FourAndThreeQuarterInchesSquare) {
  EXPECT_NEAR(millimetres(edges_[1] - edges_[0]), 120.65, 0.05);
  EXPECT_NEAR(millimetres(rules_[1] - rules_[0]), 120.65, 0.05);
  // The tray card's last line end feeds the new sheet 1/6 inch, the front
  // card's blank first line 1/8 more: then the top line.
  EXPECT_NEAR(rules_[0], pixels(0.5 + 1.0 / 6 + 1.0 / 8 + kPinsMiddle), 1);
  EXPECT_NEAR(edges_[0], pixels(kLeftMargin + kElite / 2), 1);
}

// The bars of 37 rows at 1/8 inch meet the lines and each other.
TEST_P(FrontCard, BarsUnbrokenRowToRow) {
  for (const double x : edges_) EXPECT_TRUE(darkAlongColumn(x, rules_[0], rules_[1])) << x;
  for (const double y : rules_) EXPECT_TRUE(darkAlongRow(y, edges_[0], edges_[1])) << y;
}

// The title in large type (two elite cells a byte) and the performer at
// elite width, each centred within a cell.
TEST_P(FrontCard, TitleAndPerformerCentred) {
  const auto [titleOffset, titleWidth] = offsetAndWidth(18);
  EXPECT_LT(std::abs(titleOffset), pixels(kElite)) << titleOffset;
  EXPECT_NEAR(titleWidth, pixels(22 * kElite), pixels(kElite));
  const auto [performerOffset, performerWidth] = offsetAndWidth(20);
  EXPECT_LT(std::abs(performerOffset), pixels(kElite)) << performerOffset;
  EXPECT_NEAR(performerWidth, pixels(6 * kElite), pixels(kElite));
}

INSTANTIATE_TEST_SUITE_P(Sheets, FrontCard, testing::ValuesIn(kSheets), testName);

}  // namespace
}  // namespace cdinsert::test
