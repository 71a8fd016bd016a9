#include <cairo-pdf.h>

#include <optional>

#include "render/cairo_owned.h"
#include "render/output_file.h"
#include "render/page_painter.h"
#include "render/page_writer.h"
#include "render/print_at_actual_size.h"
#include "render/render_error.h"

namespace cdinsert::render {

namespace {

void check(cairo_status_t status) {
  if (status != CAIRO_STATUS_SUCCESS) throw RenderError(cairo_status_to_string(status));
}

// cairo draws the document into memory; it goes to its file with the
// preference for printing at actual size added.
cairo_status_t collect(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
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
    check(cairo_surface_status(surface_));
  }

  void finish() override {
    if (!surface_) return;
    cairo_surface_finish(surface_);
    check(cairo_surface_status(surface_));
    writeForPrintingAtActualSize(document_, *file_);
    document_.clear();
  }

  void commit() override {
    if (file_) file_->commit();
  }

 private:
  void open() {
    file_.emplace(path_);
    surface_ =
        cairo_pdf_surface_create_for_stream(collect, &document_, paper_.width, paper_.height);
    cairo_pdf_surface_set_metadata(surface_, CAIRO_PDF_METADATA_CREATOR, "cdinsert-render");
    check(cairo_surface_status(surface_));
  }

  std::string path_;
  const Paper& paper_;
  const Typeface& typeface_;
  std::optional<OutputFile> file_;
  std::string document_;
  cairo_surface_t* surface_ = nullptr;
};

}  // namespace

std::unique_ptr<PageWriter> makePdfWriter(const std::string& path, const Paper& paper,
                                          const Typeface& typeface) {
  return std::make_unique<PdfWriter>(path, paper, typeface);
}

}  // namespace cdinsert::render
