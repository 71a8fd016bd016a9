#pragma once
#include <cairo.h>

#include "render/output_file.h"

namespace cdinsert::render {

// Writes an A8 image surface, whose alpha is the ink, as a grayscale PNG
// (black ink on white paper) that says it is `dotsPerInch` (a pHYs chunk);
// once it is written the surface is blank, for the next sheet. Sixteen levels of grey (4
// bits a pixel), which the eye cannot tell from 256 in the edges of the ink;
// every pixel darker than mid grey stays so, and every lighter one too. A
// sheet is mostly paper: each row is compared with the one above (the PNG
// "Up" filter), which makes blank rows and the frame's sides runs of zeros
// for zlib's run-length strategy. Throws RenderError.
void writeGrayscalePng(cairo_surface_t* ink, double dotsPerInch, OutputFile& out);

}  // namespace cdinsert::render
