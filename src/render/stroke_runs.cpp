#include "render/stroke_runs.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace cdinsert::render {

namespace {

// Edges computed for neighbouring cells agree to far less than this.
constexpr double kTouching = 1e-6;

bool same(double a, double b) {
  return std::fabs(a - b) < kTouching;
}

Rect transposed(const Rect& r) {
  return {.x = r.y, .y = r.x, .width = r.height, .height = r.width};
}

// Joins the strokes of one row (one top and one height) that meet or
// overlap along it.
std::vector<Rect> joinAlongRows(std::vector<Rect> strokes) {
  std::sort(strokes.begin(), strokes.end(), [](const Rect& a, const Rect& b) {
    return std::tie(a.y, a.height, a.x) < std::tie(b.y, b.height, b.x);
  });
  std::vector<Rect> joined;
  for (const Rect& stroke : strokes) {
    if (!joined.empty()) {
      Rect& last = joined.back();
      if (same(last.y, stroke.y) && same(last.height, stroke.height) &&
          stroke.x <= last.x + last.width + kTouching) {
        last.width = std::max(last.x + last.width, stroke.x + stroke.width) - last.x;
        continue;
      }
    }
    joined.push_back(stroke);
  }
  return joined;
}

}  // namespace

std::vector<Rect> joinedStrokes(std::vector<Rect> strokes) {
  std::vector<Rect> rows = joinAlongRows(std::move(strokes));
  for (Rect& r : rows) r = transposed(r);
  std::vector<Rect> columns = joinAlongRows(std::move(rows));
  for (Rect& r : columns) r = transposed(r);
  return columns;
}

}  // namespace cdinsert::render
