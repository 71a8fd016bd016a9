#include <cairo-pdf.h>

#include <cstdint>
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

// cairo writes each page to the file as it is drawn, so the document is never
// held whole; what it writes while finishing (the fonts, the catalog, the
// cross-reference table) is also kept, for the update that asks for printing
// at actual size: all but the middle of the table, which grows with the
// pages and which the update does not need.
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
    file_->throwIfFailed();
    check(cairo_surface_status(surface_));
  }

  void finish() override {
    if (!surface_) return;
    finishing_ = true;
    cairo_surface_finish(surface_);
    file_->throwIfFailed();
    check(cairo_surface_status(surface_));
    const std::string update = printAtActualSizeUpdate(tail_, written_);
    file_->write(reinterpret_cast<const unsigned char*>(update.data()), update.size());
    std::string().swap(tail_);
  }

  void commit() override {
    if (file_) file_->commit();
  }

 private:
  void open() {
    file_.emplace(path_);
    surface_ = cairo_pdf_surface_create_for_stream(toFile, this, paper_.width, paper_.height);
    cairo_pdf_surface_set_metadata(surface_, CAIRO_PDF_METADATA_CREATOR, "cdinsert-render");
    check(cairo_surface_status(surface_));
  }

  static cairo_status_t toFile(void* closure, const unsigned char* data, unsigned int length) {
    auto* self = static_cast<PdfWriter*>(closure);
    self->written_ += length;
    if (self->finishing_) self->keep(data, length);
    return OutputFile::cairoWrite(&*self->file_, data, length);
  }

  void keep(const unsigned char* data, unsigned int length) {
    static constexpr std::string_view kTable = "endobj\nxref\n";
    tail_.append(reinterpret_cast<const char*>(data), length);
    if (tableAt_ == std::string::npos) {
      const size_t from = searched_ > kTable.size() ? searched_ - kTable.size() : 0;
      searched_ = tail_.size();
      tableAt_ = tail_.find(kTable, from);
      if (tableAt_ == std::string::npos) return;
      tableAt_ += kTable.size();
    }
    if (tail_.size() - tableAt_ > 2 * kTrailerRoom)
      tail_.erase(tableAt_, tail_.size() - tableAt_ - kTrailerRoom);
  }

  std::string path_;
  const Paper& paper_;
  const Typeface& typeface_;
  std::optional<OutputFile> file_;
  cairo_surface_t* surface_ = nullptr;
  std::uint64_t written_ = 0;
  bool finishing_ = false;
  std::string tail_;                    // what cairo writes while finishing, but the table's middle
  size_t searched_ = 0;                 // how far tail_ was looked through for the table
  size_t tableAt_ = std::string::npos;  // where the table's entries start in tail_
  static constexpr size_t kTrailerRoom = 16 * 1024;  // more than the trailer takes
};

}  // namespace

std::unique_ptr<PageWriter> makePdfWriter(const std::string& path, const Paper& paper,
                                          const Typeface& typeface) {
  return std::make_unique<PdfWriter>(path, paper, typeface);
}

}  // namespace cdinsert::render
