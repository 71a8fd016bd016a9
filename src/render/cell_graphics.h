#pragma once
#include <cstdint>
#include <vector>

namespace cdinsert::render {

struct Rect {
  double x, y, width, height;
};

// Where a character stands on the page, in points: its columns side to side,
// and from the top of its print line down to the top of the next one, so that
// strokes which run to the edges meet the neighbours' exactly whatever the
// line spacing.
struct Cell {
  double left, right, top, bottom;
  double middle;  // height of the horizontal strokes
  double stroke;  // line width
};

// The filled rectangles that draw a box-drawing or block character of code
// page 437 (0xB3 to 0xDF) in its cell; empty for every other character,
// which comes from the font.
std::vector<Rect> cellGraphics(uint8_t code, const Cell& cell);

}  // namespace cdinsert::render
