#include "render/sheet_margins.h"

#include <gtest/gtest.h>

namespace cdinsert::render {
namespace {

// Every line of the form must start on the sheet.
TEST(Paper, FormFitsTheSheet) {
  for (const Paper& paper : {paper::kLetter, paper::kA4}) {
    EXPECT_LE(paperFeed(paper).formLength * 72.0 / escp::kUnitsPerInch, paper.height) << paper.name;
    EXPECT_LE(kLeftMargin + escp::kLineWidth * 72.0 / escp::kDotsPerInch, paper.width)
        << paper.name;
  }
}

}  // namespace
}  // namespace cdinsert::render
