#include "render/paper.h"

#include <gtest/gtest.h>

namespace cdinsert::render {
namespace {

TEST(Paper, A4OnlyForA4Size) {
  EXPECT_STREQ(paperOfSize(210, 297).name, "A4");
  EXPECT_STREQ(paperOfSize(216, 279).name, "Letter");
  EXPECT_STREQ(paperOfSize(297, 210).name, "Letter");
  EXPECT_STREQ(paperOfSize(0, 0).name, "Letter");
}

// Every line of the form must start on the sheet.
TEST(Paper, FormFitsTheSheet) {
  for (const Paper& paper : {kLetter, kA4}) {
    EXPECT_LE(paper.formLength * 72.0 / escp::kUnitsPerInch, paper.height) << paper.name;
    EXPECT_LE(kLeftMargin + escp::kColumnsPerLine * 7.2, paper.width) << paper.name;
  }
}

}  // namespace
}  // namespace cdinsert::render
