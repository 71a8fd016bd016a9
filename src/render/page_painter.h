#pragma once
#include <cairo.h>

#include "escp/page.h"
#include "render/typeface.h"

namespace cdinsert::render {

// Draws one sheet in black on a cairo context whose user space is the sheet
// in points, from its top-left corner, the way a 9-pin printer would print
// it: 10 characters per inch, text from the font, box drawing as strokes
// that meet their neighbours; double width doubles the cell, double strike
// prints heavier, draft prints in the rows of the nine pins and near letter
// quality solid. Throws RenderError when cairo fails.
void paintPage(cairo_t* cr, const escp::Page& page, const Typeface& typeface);

}  // namespace cdinsert::render
