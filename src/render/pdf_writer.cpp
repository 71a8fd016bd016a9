#include <cairo-pdf.h>

#include <optional>

#include "render/cairo_owned.h"
#include "render/output_file.h"
#include "render/page_painter.h"
#include "render/page_writer.h"
#include "render/render_error.h"

namespace cdinsert::render {

namespace {

void check(cairo_status_t status) {
  if (status != CAIRO_STATUS_SUCCESS) throw RenderError(cairo_status_to_string(status));
}

class PdfWriter : public PageWriter {
 public:
  PdfWriter(const std::string& path, const Paper& paper, const Typeface& typeface)
      : path_(path), paper_(paper), typeface_(typeface) {}

  ~PdfWriter() override {
    if (surface_) cairo_surface_destroy(surface_);
  }

  void write(const escp::Page& page) override {
    if (!surface_) open();
    {
      const CairoOwned<cairo_t, cairo_destroy> cr{cairo_create(surface_)};
      paintPage(cr.p, page, typeface_);
      cairo_show_page(cr.p);
    }
    checkSurface();
  }

  void finish() override {
    if (!surface_) return;
    cairo_surface_finish(surface_);
    checkSurface();
    file_->close();
  }

 private:
  void open() {
    file_.emplace(path_);
    surface_ = cairo_pdf_surface_create_for_stream(OutputFile::cairoWrite, &*file_, paper_.width,
                                                   paper_.height);
    cairo_pdf_surface_set_metadata(surface_, CAIRO_PDF_METADATA_CREATOR, "cdinsert-render");
    checkSurface();
  }

  void checkSurface() {
    file_->throwIfFailed();
    check(cairo_surface_status(surface_));
  }

  std::string path_;
  const Paper& paper_;
  const Typeface& typeface_;
  std::optional<OutputFile> file_;
  cairo_surface_t* surface_ = nullptr;
};

}  // namespace

std::unique_ptr<PageWriter> makePdfWriter(const std::string& path, const Paper& paper,
                                          const Typeface& typeface) {
  return std::make_unique<PdfWriter>(path, paper, typeface);
}

}  // namespace cdinsert::render
