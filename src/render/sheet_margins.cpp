/*
 * Converts a sheet's length from sixth-inch lines to the printer's units.
 */
#include "render/sheet_margins.h"

namespace cdinsert::render {

escp::PaperFeed paperFeed(const Paper& paper) {
  return {.formLength = paper.formLines * escp::kSixthInch, .firstLine = kTopMargin};
}

}  // namespace cdinsert::render
