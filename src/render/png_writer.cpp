/*
 * Paints each sheet at 300 dpi into one reused 8-bit ink surface and encodes it as a PNG file of
 * its own. Sheet numbers follow from the count of files opened so far, so pages must arrive in
 * print order. Each file is complete when write() returns; commit() later puts them in place,
 * first sheet first.
 */
#include <cmath>
#include <deque>
#include <optional>

#include "render/cairo_owned.h"
#include "render/output_file.h"
#include "render/page_painter.h"
#include "render/page_writer.h"
#include "render/png_encoder.h"
#include "render/render_error.h"

namespace cdinsert::render {

namespace {

constexpr double kDotsPerInch = 300;

void check(cairo_status_t status) {
  if (status != CAIRO_STATUS_SUCCESS) throw RenderError(cairo_status_to_string(status));
}

// Rounds to whole pixels: Letter, 612 x 792 points, gives 2550 x 3300; the A4 width of about
// 595.28 points gives 2480.
int pixels(double points) {
  return static_cast<int>(std::lround(points / 72 * kDotsPerInch));
}

class PngWriter : public PageWriter {
 public:
  PngWriter(const std::string& path, const Paper& paper, const Typeface& typeface)
      : path_(path), paper_(paper), typeface_(typeface) {}

  void write(const escp::Page& page) override {
    const int sheet = static_cast<int>(files_.size()) + 1;
    if (path_.empty() && sheet > 1) {
      throw RenderError("a PNG on standard output holds one sheet; give -o to write them all");
    }
    // The deque builds each file in place and does not move it as more are added; all of them are
    // held until commit().
    OutputFile& file = files_.emplace_back(path_.empty() ? path_ : numberedPath(path_, sheet));
    paint(sheetSurface(), page);
    writeGrayscalePng(sheetSurface(), kDotsPerInch, file);
    // Written whole and closed; a temporary, by name, until commit().
    file.close();
  }

  void finish() override {}

  void commit() override {
    for (OutputFile& file : files_) file.commit();
  }

 private:
  // One byte a pixel: the ink's coverage, written as grayscale. One
  // surface for every sheet, which the encoder leaves blank: a job of many
  // sheets needs the memory of one, and its pages are touched only once.
  cairo_surface_t* sheetSurface() {
    if (!ink_) {
      ink_.emplace(
          cairo_image_surface_create(CAIRO_FORMAT_A8, pixels(paper_.width), pixels(paper_.height)));
      check(cairo_surface_status(ink_->p));
    }
    return ink_->p;
  }

  // The context is released on return, before the encoder reads the pixels; the scale lets
  // paintPage() work in points.
  void paint(cairo_surface_t* ink, const escp::Page& page) {
    const CairoOwned<cairo_t, cairo_destroy> cr{cairo_create(ink)};
    cairo_scale(cr.p, kDotsPerInch / 72, kDotsPerInch / 72);
    paintPage(cr.p, page, typeface_);
  }

  std::string path_;
  const Paper& paper_;
  const Typeface& typeface_;
  std::deque<OutputFile> files_;
  std::optional<CairoOwned<cairo_surface_t, cairo_surface_destroy>> ink_;
};

}  // namespace

std::unique_ptr<PageWriter> makePngWriter(const std::string& path, const Paper& paper,
                                          const Typeface& typeface) {
  return std::make_unique<PngWriter>(path, paper, typeface);
}

std::string numberedPath(const std::string& path, int sheet) {
  if (sheet == 1) return path;
  const size_t base = path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1;
  size_t dot = path.rfind('.');
  // A dot in a directory name, or one that starts the file name, is no extension: for sheet 2,
  // out.png gives out-2.png, but a.b/out gives a.b/out-2.
  if (dot == std::string::npos || dot <= base) dot = path.size();
  return path.substr(0, dot) + "-" + std::to_string(sheet) + path.substr(dot);
}

}  // namespace cdinsert::render
