/*
 * Turns the rectangles cellGraphics returns for a character into a form that can be compared:
 * contacts finds the stretches of a cell edge they touch, and lines reads those stretches as no
 * line, a single or a double one. The box-drawing test compares that reading with kArms on all
 * four edges, carrying one measured gap from glyph to glyph. The other tests ask only which edges
 * a block touches, and that characters outside the drawn range yield no rectangles. Each test runs
 * once for every cell in kCells.
 */
#include "render/cell_graphics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

#include "cp437/cp437.h"

namespace cdinsert::render {

// Stands outside the unnamed namespace so that googletest finds it by argument-dependent lookup; a
// failing 1/8 inch cell then reads "7.2x9pt, stroke 0.6".
void PrintTo(const Cell& c, std::ostream* os) {
  *os << (c.right - c.left) << "x" << (c.bottom - c.top) << "pt, stroke " << c.stroke;
}

namespace {

// In points: wide enough for rounding in sums such as r.x + r.width, and far below the thinnest
// stroke, 0.6.
constexpr double kEps = 1e-9;

// The arms of each box-drawing glyph, read off the glyph itself: up, down,
// left, right; 1 a single line, 2 a double one.
const std::map<char32_t, std::string> kArms = {
    {U'│', "1100"}, {U'┤', "1110"}, {U'╡', "1120"}, {U'╢', "2210"}, {U'╖', "0210"}, {U'╕', "0120"},
    {U'╣', "2220"}, {U'║', "2200"}, {U'╗', "0220"}, {U'╝', "2020"}, {U'╜', "2010"}, {U'╛', "1020"},
    {U'┐', "0110"}, {U'└', "1001"}, {U'┴', "1011"}, {U'┬', "0111"}, {U'├', "1101"}, {U'─', "0011"},
    {U'┼', "1111"}, {U'╞', "1102"}, {U'╟', "2201"}, {U'╚', "2002"}, {U'╔', "0202"}, {U'╩', "2022"},
    {U'╦', "0222"}, {U'╠', "2202"}, {U'═', "0022"}, {U'╬', "2222"}, {U'╧', "1022"}, {U'╨', "2011"},
    {U'╤', "0122"}, {U'╥', "0211"}, {U'╙', "2001"}, {U'╘', "1002"}, {U'╒', "0102"}, {U'╓', "0201"},
    {U'╫', "2211"}, {U'╪', "1122"}, {U'┘', "1010"}, {U'┌', "0101"},
};

enum class Edge { Top, Bottom, Left, Right };

struct Interval {
  double from, to;
};

// Where the strokes cross one edge of the cell, merged where they overlap.
std::vector<Interval> contacts(const std::vector<Rect>& rects, const Cell& cell, Edge edge) {
  std::vector<Interval> found;
  for (const Rect& r : rects) {
    const bool horizontal = edge == Edge::Top || edge == Edge::Bottom;
    const double at = edge == Edge::Top      ? r.y
                      : edge == Edge::Bottom ? r.y + r.height
                      : edge == Edge::Left   ? r.x
                                             : r.x + r.width;
    const double wanted = edge == Edge::Top      ? cell.top
                          : edge == Edge::Bottom ? cell.bottom
                          : edge == Edge::Left   ? cell.left
                                                 : cell.right;
    // A rectangle counts only if its own side lies on the edge; one that stops short of it is no
    // contact.
    if (std::abs(at - wanted) > kEps) continue;
    // The stretch runs along the edge: x for top and bottom, y for left and right.
    found.push_back(horizontal ? Interval{r.x, r.x + r.width} : Interval{r.y, r.y + r.height});
  }
  // The merge below compares each stretch with the last one only, which is enough once they are
  // ordered by start.
  std::sort(found.begin(), found.end(), [](auto a, auto b) { return a.from < b.from; });
  std::vector<Interval> merged;
  for (const Interval& i : found) {
    // Stretches that merely abut are joined too: 0 to 1 and 1 to 2 become 0 to 2, so a line built
    // of several rectangles still counts as one.
    if (!merged.empty() && i.from <= merged.back().to + kEps) {
      // The later stretch may end inside the earlier one, hence the larger end.
      merged.back().to = std::max(merged.back().to, i.to);
    } else {
      merged.push_back(i);
    }
  }
  return merged;
}

// 0, 1 or 2 lines meeting the edge, centred on the cell's line of strokes
// (a double line with its lines `gap` to either side); nullopt for anything else.
std::optional<int> lines(const std::vector<Interval>& at, double centre, double stroke,
                         double& gap) {
  const auto isLine = [&](const Interval& i, double middle) {
    return std::abs(i.from - (middle - stroke / 2)) < kEps &&
           std::abs(i.to - (middle + stroke / 2)) < kEps;
  };
  if (at.empty()) return 0;
  if (at.size() == 1 && isLine(at[0], centre)) return 1;
  if (at.size() == 2) {
    // Relies on the order contacts gives: at[0] is the left or upper line, so g is positive for a
    // proper pair.
    const double g = centre - (at[0].from + at[0].to) / 2;
    // Zero means not measured yet; the first pair seen sets the gap and every later one has to
    // match it.
    if (gap == 0) gap = g;
    // With centre 21.6, stroke 0.6 and a gap of 1.2, the lines must run from 20.1 to 20.7 and from
    // 22.5 to 23.1. A gap above the stroke keeps the white between them wider than a stroke.
    if (g > stroke && std::abs(g - gap) < kEps && isLine(at[0], centre - gap) &&
        isLine(at[1], centre + gap))
      return 2;
  }
  // An empty optional equals no int, so such a shape fails the comparison whatever kArms expects.
  return std::nullopt;
}

// True for an empty list as well; missing strokes show up in the edge checks instead.
bool insideCell(const std::vector<Rect>& rects, const Cell& cell) {
  return std::all_of(rects.begin(), rects.end(), [&](const Rect& r) {
    return r.width > 0 && r.height > 0 && r.x >= cell.left - kEps && r.y >= cell.top - kEps &&
           r.x + r.width <= cell.right + kEps && r.y + r.height <= cell.bottom + kEps;
  });
}

// A column at 10 per inch on a line of 1/8 inch, on one of 1/6 inch, and a
// double-width column, in points.
const Cell kCells[] = {
    {.left = 18, .right = 25.2, .top = 45, .bottom = 54, .middle = 49.5, .stroke = 0.6},
    {.left = 18, .right = 25.2, .top = 45, .bottom = 57, .middle = 49.5, .stroke = 0.9},
    {.left = 18, .right = 32.4, .top = 45, .bottom = 57, .middle = 49.5, .stroke = 0.6},
};

class BoxDrawing : public testing::TestWithParam<Cell> {};

// Each arm meets the edge where the neighbour's arm meets it, and only the
// arms do: so a frame of these characters is one clean outline.
TEST_P(BoxDrawing, ArmsMeetTheEdgesWhereNeighboursJoin) {
  const Cell cell = GetParam();
  const double centreX = (cell.left + cell.right) / 2;
  // Kept across all glyphs and both directions of one cell, so double lines match between
  // neighbours; 0xB5, with its double left arm, is the first to set it.
  double gap = 0;
  for (int code = 0xB3; code <= 0xDA; ++code) {
    const char32_t glyph = cp437::cp437CodePoint(static_cast<uint8_t>(code));
    ASSERT_TRUE(kArms.contains(glyph)) << std::hex << code;
    const std::string& arms = kArms.at(glyph);
    const auto rects = cellGraphics(static_cast<uint8_t>(code), cell);
    SCOPED_TRACE(testing::Message() << "0x" << std::hex << code);
    EXPECT_TRUE(insideCell(rects, cell));
    EXPECT_EQ(lines(contacts(rects, cell, Edge::Top), centreX, cell.stroke, gap), arms[0] - '0');
    EXPECT_EQ(lines(contacts(rects, cell, Edge::Bottom), centreX, cell.stroke, gap), arms[1] - '0');
    // Horizontal strokes centre on cell.middle, not on half the height: a cell from 45 to 57 has
    // its middle at 49.5, not 51.
    EXPECT_EQ(lines(contacts(rects, cell, Edge::Left), cell.middle, cell.stroke, gap),
              arms[2] - '0');
    EXPECT_EQ(lines(contacts(rects, cell, Edge::Right), cell.middle, cell.stroke, gap),
              arms[3] - '0');
  }
}

TEST_P(BoxDrawing, BlocksFillTheirPartOfTheCell) {
  const Cell cell = GetParam();
  struct Case {
    uint8_t code;
    bool top, bottom, left, right;
  };
  const Case cases[] = {{0xDB, true, true, true, true},
                        {0xDC, false, true, true, true},
                        {0xDD, true, true, true, false},
                        {0xDE, true, true, false, true},
                        {0xDF, true, false, true, true}};
  for (const Case& c : cases) {
    const auto rects = cellGraphics(c.code, cell);
    // As an int, since a uint8_t would be printed as a character.
    SCOPED_TRACE(int{c.code});
    EXPECT_TRUE(insideCell(rects, cell));
    EXPECT_EQ(!contacts(rects, cell, Edge::Top).empty(), c.top);
    EXPECT_EQ(!contacts(rects, cell, Edge::Bottom).empty(), c.bottom);
    EXPECT_EQ(!contacts(rects, cell, Edge::Left).empty(), c.left);
    EXPECT_EQ(!contacts(rects, cell, Edge::Right).empty(), c.right);
  }
}

TEST_P(BoxDrawing, OtherCharactersComeFromTheFont) {
  // 0xB2 and 0xE0 lie directly outside the range of drawn characters, 0xB3 to 0xDF. The int{}
  // casts give the list a single element type.
  for (const int code : {int{'A'}, int{'-'}, 0xB0, 0xB2, 0xE0, 0xFE}) {
    EXPECT_TRUE(cellGraphics(static_cast<uint8_t>(code), GetParam()).empty()) << code;
  }
}

INSTANTIATE_TEST_SUITE_P(Cells, BoxDrawing, testing::ValuesIn(kCells));

}  // namespace
}  // namespace cdinsert::render
