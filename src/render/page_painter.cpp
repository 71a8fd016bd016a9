#include "render/page_painter.h"

#include <array>
#include <map>
#include <string>
#include <vector>

#include "cp437/cp437.h"
#include "render/cell_graphics.h"
#include "render/render_error.h"
#include "render/sheet_margins.h"
#include "render/stroke_runs.h"

namespace cdinsert::render {

namespace {

constexpr double kPointsPerUnit = 72.0 / escp::kUnitsPerInch;
constexpr double kPointsPerDot = 72.0 / escp::kDotsPerInch;
constexpr double kHeadHeight = 9;  // nine pins, 1/72 inch apart
constexpr double kBaseline = 7;    // below the top of the line: capitals take seven pins
constexpr double kFontSize = 9.5;
constexpr double kStroke = 0.6;
constexpr double kStruckStroke = 0.9;
constexpr double kPinPitch = 1;          // 1/72 inch
constexpr double kDotColumnPitch = 0.6;  // 1/120 inch
constexpr double kPinDot = 0.9;          // a pin's dot, a little less than their pitch

Cell cellOf(const escp::PrintedChar& c) {
  const double left = kLeftMargin + c.x * kPointsPerDot;
  const double top = c.y * kPointsPerUnit;
  const double height = c.lineFeed > 0 ? c.lineFeed * kPointsPerUnit : kHeadHeight;
  return {.left = left,
          .right = left + escp::widthOf(c) * kPointsPerDot,
          .top = top,
          .bottom = top + height,
          .middle = top + kHeadHeight / 2,
          .stroke = c.doubleStrike ? kStruckStroke : kStroke};
}

// One look of text: the quality, the weight and the width of the cell in
// dots (the pitch, doubled in double width).
struct Look {
  bool nearLetterQuality;
  bool doubleStrike;
  int width;
  auto operator<=>(const Look&) const = default;
};

// A glyph of a look, and how far the pen moves after it.
struct Glyph {
  unsigned long index = 0;
  double advance = 0;
};

// The characters of one look on a sheet, placed, to be shown in one call.
class GlyphRun {
 public:
  GlyphRun(cairo_t* cr, Look look, const Typeface& typeface)
      : cr_(cr), look_(look), face_(typeface.face(look.nearLetterQuality, look.doubleStrike)) {}

  void add(const escp::PrintedChar& c, const Cell& cell) {
    const Glyph& g = glyph(c.code);
    glyphs_.push_back(cairo_glyph_t{.index = g.index,
                                    .x = (cell.left + cell.right - g.advance) / 2,
                                    .y = cell.top + kBaseline});
  }

  void show() {
    select();
    cairo_show_glyphs(cr_, glyphs_.data(), static_cast<int>(glyphs_.size()));
  }

 private:
  // The letters are made for a pica cell and drawn as wide as the cell is:
  // narrower in elite, twice as wide in double width, as the head spaces the
  // same dot columns closer or further.
  void select() {
    cairo_set_font_face(cr_, face_);
    cairo_matrix_t size;
    cairo_matrix_init_scale(&size, kFontSize * look_.width / escp::kPicaWidth, kFontSize);
    cairo_set_font_matrix(cr_, &size);
  }

  const Glyph& glyph(uint8_t code) {
    Glyph& g = glyphOfCode_[code];
    if (known_[code]) return g;
    known_[code] = true;
    select();
    const std::string text(cp437::cp437Utf8(code));
    cairo_glyph_t* found = nullptr;
    int count = 0;
    cairo_scaled_font_t* font = cairo_get_scaled_font(cr_);
    if (cairo_scaled_font_text_to_glyphs(font, 0, 0, text.data(), static_cast<int>(text.size()),
                                         &found, &count, nullptr, nullptr,
                                         nullptr) == CAIRO_STATUS_SUCCESS &&
        count > 0) {
      cairo_text_extents_t extents;
      cairo_glyph_extents(cr_, found, 1, &extents);
      g = {.index = found[0].index, .advance = extents.x_advance};
    }
    cairo_glyph_free(found);
    return g;
  }

  cairo_t* cr_;
  Look look_;
  cairo_font_face_t* face_;
  std::array<Glyph, 256> glyphOfCode_{};
  std::array<bool, 256> known_{};
  std::vector<cairo_glyph_t> glyphs_;
};

// Glyphs at their exact outlines and advances, never moved to fit a pixel
// grid, so that a PNG measures as the PDF does.
void setExactFontOptions(cairo_t* cr) {
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_set_font_options(cr, options);
  cairo_font_options_destroy(options);
}

}  // namespace

DotGrid draftGrid() {
  return {.rowPitch = kPinPitch / kFontSize,
          .rowOrigin = -kBaseline / kFontSize,
          .columnPitch = kDotColumnPitch / kFontSize,
          .dotDiameter = kPinDot / kFontSize};
}

void paintPage(cairo_t* cr, const escp::Page& page, const Typeface& typeface) {
  setExactFontOptions(cr);
  cairo_set_source_rgb(cr, 0, 0, 0);
  std::map<Look, GlyphRun> text;
  std::vector<Rect> strokes;
  for (const escp::PrintedChar& c : page.chars) {
    const Cell cell = cellOf(c);
    const std::vector<Rect> graphics = cellGraphics(c.code, cell);
    if (graphics.empty()) {
      const Look look{c.nearLetterQuality, c.doubleStrike, escp::widthOf(c)};
      text.try_emplace(look, cr, look, typeface).first->second.add(c, cell);
    }
    strokes.insert(strokes.end(), graphics.begin(), graphics.end());
  }
  for (auto& [look, run] : text) run.show();
  // One fill for all strokes, so that where they meet no seam shows.
  cairo_new_path(cr);
  for (const Rect& r : joinedStrokes(std::move(strokes)))
    cairo_rectangle(cr, r.x, r.y, r.width, r.height);
  cairo_fill(cr);
  if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) {
    throw RenderError(cairo_status_to_string(cairo_status(cr)));
  }
}

}  // namespace cdinsert::render
