#pragma once
#include "escp/interpreter.h"
#include "paper/paper_sizes.h"

namespace cdinsert::render {

// The sheet sizes are the shared table's; what the renderer adds is where
// the printer starts on them.
using paper::Paper;

// The first character of a sheet stands 1/2 inch below its top edge and 1/4
// inch from its left edge: the 80 columns of 1/10 inch fit across both sizes.
inline constexpr int kTopMargin = escp::kUnitsPerInch / 2;
inline constexpr double kLeftMargin = 72.0 / 4;

// The feed of a printer loaded with `paper`.
escp::PaperFeed paperFeed(const Paper& paper);

}  // namespace cdinsert::render
