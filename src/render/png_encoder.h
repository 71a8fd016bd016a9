#pragma once
#include <cairo.h>

#include "render/output_file.h"

namespace cdinsert::render {

// Writes an A8 image surface, whose alpha is the ink, as an 8-bit grayscale
// PNG (black ink on white paper) that says it is `dotsPerInch` (a pHYs
// chunk). Throws RenderError.
void writeGrayscalePng(cairo_surface_t* ink, double dotsPerInch, OutputFile& out);

}  // namespace cdinsert::render
