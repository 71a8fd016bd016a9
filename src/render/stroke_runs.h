#pragma once
#include <vector>

#include "render/cell_graphics.h"

namespace cdinsert::render {

// The same ink in fewer rectangles: strokes of one height that meet or
// overlap side by side (a frame line drawn cell by cell) become one, and so
// do strokes of one width that meet or overlap one above the other (the
// frame's sides). Their union, which one fill draws, is unchanged; a
// document holds a handful of rectangles a sheet rather than hundreds.
std::vector<Rect> joinedStrokes(std::vector<Rect> strokes);

}  // namespace cdinsert::render
