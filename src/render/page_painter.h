#pragma once
#include <cairo.h>

#include "escp/page.h"
#include "render/draft_face.h"
#include "render/typeface.h"

namespace cdinsert::render {

// Draws one sheet in black on a cairo context whose user space is the sheet
// in points, from its top-left corner, the way a 9-pin printer would print
// it: 10 characters per inch in pica, 12 in elite, text from the font
// narrowed or widened to its cell, box drawing as strokes that meet their
// neighbours; double width doubles the cell, double strike prints heavier,
// draft prints the dots of the pins (the typeface's draft faces, on
// draftGrid(), their columns closer in elite) and near letter quality solid. The characters of one
// look go to cairo together, so that the cost of a sheet grows with its
// characters only. Throws RenderError when cairo fails.
void paintPage(cairo_t* cr, const escp::Page& page, const Typeface& typeface);

// The grid of the pins for the typeface's draft faces: rows 1/72 inch apart,
// from the top of the print line, and columns 1/120 inch apart in pica
// (1/144 inch in elite, where the face is drawn 10/12 as wide).
DotGrid draftGrid();

}  // namespace cdinsert::render
