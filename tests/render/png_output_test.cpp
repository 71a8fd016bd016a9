#include <gtest/gtest.h>

#include "render/png_image.h"
#include "render/render_process.h"

namespace cdinsert::test {
namespace {

uint32_t bigEndian(const std::string& bytes, size_t at) {
  uint32_t value = 0;
  for (size_t i = at; i < at + 4; ++i) value = value << 8 | static_cast<unsigned char>(bytes[i]);
  return value;
}

// Every sheet's PNG says it is 300 dpi, so that viewers and print dialogs
// size it right, and holds one gray channel rather than colour.
TEST(PngOutput, GrayscaleAtThreeHundredDotsPerInch) {
  TempFolder folder;
  const std::string png = folder.path + "/out.png";
  ASSERT_EQ(runRender(folder.path, {"-o", png}, "A\f\x1bx\x01\x1bG\x0e\x8e\xdb\r\n"), 0);
  for (const std::string& sheet : {png, folder.path + "/out-2.png"}) {
    const std::string header = pngChunk(sheet, "IHDR");
    ASSERT_EQ(header.size(), 13u) << sheet;
    const int bitDepth = header[8], colourType = header[9];
    EXPECT_EQ(colourType, 0) << "grayscale";
    EXPECT_LE(bitDepth, 4) << "no more grey levels than the ink needs";
    const std::string physical = pngChunk(sheet, "pHYs");
    ASSERT_EQ(physical.size(), 9u) << sheet;
    EXPECT_EQ(bigEndian(physical, 0), 11811u);  // pixels per metre across
    EXPECT_EQ(bigEndian(physical, 4), 11811u);  // and down
    EXPECT_EQ(physical[8], 1) << "the unit is the metre";
  }
  // Black ink on white paper.
  const PngImage image(png);
  EXPECT_FALSE(image.dark(0, 0));
  EXPECT_TRUE(image.anyDark(0, 0, image.width(), image.height()));
}

}  // namespace
}  // namespace cdinsert::test
