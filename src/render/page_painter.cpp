#include "render/page_painter.h"

#include <string>

#include "cp437/cp437.h"
#include "render/cell_graphics.h"
#include "render/paper.h"
#include "render/render_error.h"

namespace cdinsert::render {

namespace {

constexpr double kPointsPerUnit = 72.0 / escp::kUnitsPerInch;
constexpr double kColumnWidth = 72.0 / escp::kColumnsPerInch;
constexpr double kHeadHeight = 9;  // nine pins, 1/72 inch apart
constexpr double kBaseline = 7;    // below the top of the line: capitals take seven pins
constexpr double kFontSize = 9.5;
constexpr double kStroke = 0.6;
constexpr double kStruckStroke = 0.9;
constexpr int kPinRows = 10;  // the nine pins, and the descenders' run below them
constexpr double kPinDot = 0.75;

Cell cellOf(const escp::PrintedChar& c) {
  const double left = kLeftMargin + c.column * kColumnWidth;
  const double top = c.y * kPointsPerUnit;
  const double height = c.lineFeed > 0 ? c.lineFeed * kPointsPerUnit : kHeadHeight;
  return {.left = left,
          .right = left + (c.doubleWidth ? 2 : 1) * kColumnWidth,
          .top = top,
          .bottom = top + height,
          .middle = top + kHeadHeight / 2,
          .stroke = c.doubleStrike ? kStruckStroke : kStroke};
}

// Draft prints each character in one pass of the pins: rows of dots with
// paper showing between them.
void clipToPinRows(cairo_t* cr, const Cell& cell) {
  for (int row = 0; row < kPinRows; ++row) {
    cairo_rectangle(cr, cell.left - kColumnWidth, cell.top + row,
                    cell.right - cell.left + 2 * kColumnWidth, kPinDot);
  }
  cairo_clip(cr);
}

void drawText(cairo_t* cr, const escp::PrintedChar& c, const Cell& cell, const Typeface& typeface) {
  const std::string text(platform::cp437Utf8(c.code));
  cairo_save(cr);
  cairo_set_font_face(cr, c.doubleStrike ? typeface.bold() : typeface.book());
  cairo_matrix_t size;
  cairo_matrix_init_scale(&size, kFontSize * (c.doubleWidth ? 2 : 1), kFontSize);
  cairo_set_font_matrix(cr, &size);
  cairo_text_extents_t extents;
  cairo_text_extents(cr, text.c_str(), &extents);
  if (!c.nearLetterQuality) clipToPinRows(cr, cell);
  cairo_move_to(cr, (cell.left + cell.right - extents.x_advance) / 2, cell.top + kBaseline);
  cairo_show_text(cr, text.c_str());
  cairo_restore(cr);
}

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

void paintPage(cairo_t* cr, const escp::Page& page, const Typeface& typeface) {
  setExactFontOptions(cr);
  cairo_set_source_rgb(cr, 0, 0, 0);
  std::vector<Rect> strokes;
  for (const escp::PrintedChar& c : page.chars) {
    const Cell cell = cellOf(c);
    const std::vector<Rect> graphics = cellGraphics(c.code, cell);
    if (graphics.empty()) drawText(cr, c, cell, typeface);
    strokes.insert(strokes.end(), graphics.begin(), graphics.end());
  }
  // One fill for all strokes, so that where they meet no seam shows.
  cairo_new_path(cr);
  for (const Rect& r : strokes) cairo_rectangle(cr, r.x, r.y, r.width, r.height);
  cairo_fill(cr);
  if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) {
    throw RenderError(cairo_status_to_string(cairo_status(cr)));
  }
}

}  // namespace cdinsert::render
