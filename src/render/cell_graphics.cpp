#include "render/cell_graphics.h"

#include <algorithm>
#include <array>

namespace cdinsert::render {

namespace {

// The four arms of a box-drawing character: 0 none, 1 single line, 2 double line.
struct Arms {
  int up, down, left, right;
};

constexpr uint8_t kFirstBox = 0xB3;
constexpr std::array<Arms, 40> kBoxArms = {{
    {1, 1, 0, 0}, {1, 1, 1, 0}, {1, 1, 2, 0}, {2, 2, 1, 0},  // │ ┤ ╡ ╢
    {0, 2, 1, 0}, {0, 1, 2, 0}, {2, 2, 2, 0}, {2, 2, 0, 0},  // ╖ ╕ ╣ ║
    {0, 2, 2, 0}, {2, 0, 2, 0}, {2, 0, 1, 0}, {1, 0, 2, 0},  // ╗ ╝ ╜ ╛
    {0, 1, 1, 0}, {1, 0, 0, 1}, {1, 0, 1, 1}, {0, 1, 1, 1},  // ┐ └ ┴ ┬
    {1, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 1, 1}, {1, 1, 0, 2},  // ├ ─ ┼ ╞
    {2, 2, 0, 1}, {2, 0, 0, 2}, {0, 2, 0, 2}, {2, 0, 2, 2},  // ╟ ╚ ╔ ╩
    {0, 2, 2, 2}, {2, 2, 0, 2}, {0, 0, 2, 2}, {2, 2, 2, 2},  // ╦ ╠ ═ ╬
    {1, 0, 2, 2}, {2, 0, 1, 1}, {0, 1, 2, 2}, {0, 2, 1, 1},  // ╧ ╨ ╤ ╥
    {2, 0, 0, 1}, {1, 0, 0, 2}, {0, 1, 0, 2}, {0, 2, 0, 1},  // ╙ ╘ ╒ ╓
    {2, 2, 1, 1}, {1, 1, 2, 2}, {1, 0, 1, 0}, {0, 1, 0, 1},  // ╫ ╪ ┘ ┌
}};

// One direction of the cell: its two edges and its centre.
struct Axis {
  double start, end, centre;
};

// A stroke along an axis, from..to, standing at `at` on the other axis.
struct Segment {
  double from, to, at;
};

// The strokes that run along one axis. `before` and `after` are the arms
// along it, `lower` and `higher` the arms across it. Where a stroke ends
// inside the cell it runs on by half a line width, so that joints are square.
class Strokes {
 public:
  Strokes(Axis along, Axis across, double gap, double stroke)
      : along_(along), across_(across), gap_(gap), stroke_(stroke) {}

  std::vector<Segment> run(int before, int after, int lower, int higher) const {
    std::vector<Segment> out;
    const double c = along_.centre, d = gap_;
    if (std::max(before, after) == 1) {
      const bool tee = lower && higher;
      const double start = std::max(lower, higher) == 2 ? (tee ? c + d : c - d) : c;
      const double end = std::max(lower, higher) == 2 ? (tee ? c - d : c + d) : c;
      add(out, before ? along_.start : start, after ? along_.end : end, across_.centre);
    } else if (std::max(before, after) == 2) {
      doubleLine(out, before, after, lower == 2, higher == 2, across_.centre - d);
      doubleLine(out, before, after, higher == 2, lower == 2, across_.centre + d);
    }
    return out;
  }

 private:
  // One of the two lines of a double arm: `blocked` when a double line
  // across crosses it on its own side, `farDouble` when one lies on the other.
  void doubleLine(std::vector<Segment>& out, int before, int after, bool blocked, bool farDouble,
                  double at) const {
    const double c = along_.centre, d = gap_;
    if (before && after && !blocked) return add(out, along_.start, along_.end, at);
    const double meet = farDouble ? d : 0;
    if (before) add(out, along_.start, blocked ? c - d : c + meet, at);
    if (after) add(out, blocked ? c + d : c - meet, along_.end, at);
  }

  void add(std::vector<Segment>& out, double from, double to, double at) const {
    if (from != along_.start) from -= stroke_ / 2;
    if (to != along_.end) to += stroke_ / 2;
    out.push_back({from, to, at});
  }

  Axis along_, across_;
  double gap_, stroke_;
};

std::vector<Rect> boxStrokes(const Arms& arms, const Cell& cell) {
  const Axis x{cell.left, cell.right, (cell.left + cell.right) / 2};
  const Axis y{cell.top, cell.bottom, cell.middle};
  const double gap = cell.stroke * 1.5;  // half the distance between the lines of a double stroke
  const double w = cell.stroke;
  std::vector<Rect> rects;
  for (const Segment& s : Strokes(x, y, gap, w).run(arms.left, arms.right, arms.up, arms.down)) {
    rects.push_back({s.from, s.at - w / 2, s.to - s.from, w});
  }
  for (const Segment& s : Strokes(y, x, gap, w).run(arms.up, arms.down, arms.left, arms.right)) {
    rects.push_back({s.at - w / 2, s.from, w, s.to - s.from});
  }
  return rects;
}

// Full block, lower half, left half, right half, upper half.
std::vector<Rect> block(uint8_t code, const Cell& cell) {
  const double width = cell.right - cell.left, height = cell.bottom - cell.top;
  const double centre = (cell.left + cell.right) / 2;
  switch (code) {
    case 0xDB:
      return {{cell.left, cell.top, width, height}};
    case 0xDC:
      return {{cell.left, cell.middle, width, cell.bottom - cell.middle}};
    case 0xDD:
      return {{cell.left, cell.top, centre - cell.left, height}};
    case 0xDE:
      return {{centre, cell.top, cell.right - centre, height}};
    case 0xDF:
      return {{cell.left, cell.top, width, cell.middle - cell.top}};
    default:
      return {};
  }
}

}  // namespace

std::vector<Rect> cellGraphics(uint8_t code, const Cell& cell) {
  if (code >= kFirstBox && code < kFirstBox + kBoxArms.size()) {
    return boxStrokes(kBoxArms[code - kFirstBox], cell);
  }
  return block(code, cell);
}

}  // namespace cdinsert::render
