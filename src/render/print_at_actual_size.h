#pragma once
#include <string>

#include "render/output_file.h"

namespace cdinsert::render {

// Writes the PDF document `pdf` to `out` with the viewer preference that asks
// for printing at actual size (/PrintScaling /None in the catalog), which
// cairo cannot set itself; the document is otherwise as it was. Throws
// RenderError.
void writeForPrintingAtActualSize(const std::string& pdf, OutputFile& out);

}  // namespace cdinsert::render
