#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "render/png_image.h"
#include "render/render_process.h"

namespace cdinsert::test {
namespace {

constexpr double kDpi = 300;
constexpr double kTopLine = 36;   // points: the first line, 1/2 inch down
constexpr double kLeftEdge = 18;  // points: column 1, 1/4 inch in
constexpr double kColumn = 7.2;   // points: 1/10 inch
constexpr double kLine = 12;      // points: 1/6 inch
const std::string kNearLetterQuality = "\x1bx\x01";

int pixels(double points) {
  return static_cast<int>(std::lround(points * kDpi / 72));
}

// The box a character of one line stands in, with room for accents above
// the line and descenders below it, in pixels.
struct CellBox {
  int left, top, right, bottom;
};

CellBox cellBox(int column, double lineTop, int width = 1) {
  return {pixels(kLeftEdge + column * kColumn - 0.5), pixels(lineTop - 4),
          pixels(kLeftEdge + (column + width) * kColumn + 0.5), pixels(lineTop + 12)};
}

// The first and last rows of a cell holding a dark pixel; {-1, -1} for none.
std::pair<int, int> inkRows(const PngImage& image, const CellBox& box) {
  int first = -1, last = -1;
  for (int y = box.top; y < box.bottom; ++y) {
    if (!image.anyDark(box.left, y, box.right, y + 1)) continue;
    if (first < 0) first = y;
    last = y;
  }
  return {first, last};
}

// Box drawing and blocks are strokes in either quality; blanks and DEL print nothing.
bool fromTheFont(int code) {
  return code != 0x20 && code != 0x7F && code != 0xFF && (code < 0xB3 || code > 0xDF);
}

// Every character of code page 437 from 0x20 on, 16 to a line, each after a
// blank, with an empty line between lines.
std::string everyCharacter() {
  std::string stream;
  for (int code = 0x20; code <= 0xFF; ++code) {
    stream += ' ';
    stream += static_cast<char>(code == 0x7F ? ' ' : code);  // DEL moves nothing
    if (code % 16 == 15) stream += "\r\n\n";
  }
  return stream + "\f";
}

class Draft : public testing::Test {
 protected:
  PngImage renderPng(const std::string& name, const std::string& stream) {
    const std::string png = folder_.path + "/" + name + ".png";
    EXPECT_EQ(runRender(folder_.path, {"-o", png}, stream), 0);
    return PngImage(png);
  }

  std::string renderPdf(const std::string& name, const std::string& stream) {
    const std::string pdf = folder_.path + "/" + name + ".pdf";
    EXPECT_EQ(runRender(folder_.path, {"-o", pdf}, stream), 0);
    return pdf;
  }

  TempFolder folder_;
};

// Draft prints each glyph as dots wherever the letter has ink: the same
// height as in near letter quality, accents and descenders included, and
// no stroke lost (a thin one takes a whole pin's dot, so it may gain ink).
TEST_F(Draft, EveryGlyphKeepsItsAccentsAndStrokes) {
  const PngImage draft = renderPng("draft", everyCharacter());
  const PngImage letter = renderPng("nlq", kNearLetterQuality + everyCharacter());
  const int tolerance = pixels(1.5);  // a pin and a half
  for (int code = 0x20; code <= 0xFF; ++code) {
    if (!fromTheFont(code)) continue;
    const int line = (code - 0x20) / 16;
    const CellBox box = cellBox(2 * (code % 16) + 1, kTopLine + 2 * line * kLine);
    const auto [letterTop, letterBottom] = inkRows(letter, box);
    const auto [draftTop, draftBottom] = inkRows(draft, box);
    ASSERT_GE(letterTop, 0) << std::hex << code;
    EXPECT_NEAR(draftTop, letterTop, tolerance) << "top of 0x" << std::hex << code;
    EXPECT_NEAR(draftBottom, letterBottom, tolerance) << "bottom of 0x" << std::hex << code;
    const double ratio = draft.ink(box.left, box.top, box.right, box.bottom) /
                         letter.ink(box.left, box.top, box.right, box.bottom);
    EXPECT_GT(ratio, 0.6) << "ink of 0x" << std::hex << code;
    EXPECT_LT(ratio, 3) << "ink of 0x" << std::hex << code;
  }
}

// A title and a line of accented capitals in draft look the same in the
// renderer's own PNG and in its PDF drawn by poppler and by Ghostscript: the
// same ink against near letter quality, and the accents above the line.
TEST_F(Draft, SameThroughEveryRenderer) {
  // The title in double width and double strike, as the insert prints it,
  // then Ñ Ü Ö Ä Å É Ñ.
  const std::string stream =
      "\x1bG\x0eGREATEST HITS\r\n\r\n\x1bH\xa5\x9a\x99\x8e\x8f\x90\xa5\r\n\f";
  struct Renderer {
    const char* name;
    std::string command;  // PDF to PNG; IN and OUT stand for the files
  };
  const std::vector<Renderer> renderers = {
      {"poppler", "pdftoppm -r 300 -gray -singlefile -png IN OUT"},
      {"ghostscript",
       "gs -q -dSAFER -dNOPAUSE -dBATCH -sDEVICE=pnggray -r300 -sOutputFile=OUT.png IN"},
  };
  std::vector<std::pair<std::string, std::pair<PngImage, PngImage>>> views;
  views.push_back(
      {"png", {renderPng("draft", stream), renderPng("nlq", kNearLetterQuality + stream)}});
  for (const Renderer& r : renderers) {
    std::pair<PngImage, PngImage> pair{PngImage(""), PngImage("")};
    for (const bool nlq : {false, true}) {
      const std::string name = std::string(r.name) + (nlq ? "-nlq" : "-draft");
      const std::string pdf = renderPdf(name, (nlq ? kNearLetterQuality : "") + stream);
      std::string command = r.command;
      command.replace(command.find("IN"), 2, "'" + pdf + "'");
      command.replace(command.find("OUT"), 3, "'" + folder_.path + "/" + name + "'");
      ASSERT_EQ(std::system((command + " 2>/dev/null").c_str()), 0) << command;
      (nlq ? pair.second : pair.first) = PngImage(folder_.path + "/" + name + ".png");
    }
    views.push_back({r.name, pair});
  }
  const double capitals = kTopLine + 2 * kLine;
  std::vector<double> ratios;
  for (const auto& [name, images] : views) {
    const PngImage& draft = images.first;
    const PngImage& letter = images.second;
    ASSERT_GT(draft.width(), 0) << name;
    ratios.push_back(draft.ink(0, 0, draft.width(), draft.height()) /
                     letter.ink(0, 0, letter.width(), letter.height()));
    for (int column = 0; column < 7; ++column) {
      const CellBox box = cellBox(column, capitals);
      // Above the capitals' top, the first pin row, each one's accent.
      EXPECT_TRUE(draft.anyDark(box.left, pixels(capitals - 3), box.right, pixels(capitals - 0.5)))
          << name << ": accent of the capital in column " << column + 1;
    }
  }
  const auto [least, most] = std::minmax_element(ratios.begin(), ratios.end());
  EXPECT_LT(*most - *least, 0.05) << "draft ink against NLQ: png " << ratios[0] << ", poppler "
                                  << ratios[1] << ", ghostscript " << ratios[2];
}

}  // namespace
}  // namespace cdinsert::test
