#include "cups/pdf_media.h"

// qpdf's C interface: its C++ headers do not build with clang 14 in C++20.
#include <qpdf/qpdf-c.h>

#include <cmath>

namespace cdinsert::cups {

namespace {

// Sizes in points; a point either way covers rounding in the file.
constexpr double kSlack = 1.0;
// How far up the page tree an inherited MediaBox is looked for.
constexpr int kTreeDepth = 8;

struct Media {
  double width, height;
  const char* keyword;
};

constexpr Media kMedia[] = {
    {210 / 25.4 * 72, 297 / 25.4 * 72, "iso_a4_210x297mm"},
    {612, 792, "na_letter_8.5x11in"},
};

std::string sizeText(double width, double height) {
  return std::to_string(std::lround(width)) + " x " + std::to_string(std::lround(height)) +
         " points";
}

// Owns the qpdf handle.
class QpdfFile {
 public:
  QpdfFile() : qpdf_(qpdf_init()) { qpdf_set_suppress_warnings(qpdf_, QPDF_TRUE); }
  ~QpdfFile() { qpdf_cleanup(&qpdf_); }
  QpdfFile(const QpdfFile&) = delete;
  QpdfFile& operator=(const QpdfFile&) = delete;
  qpdf_data get() const { return qpdf_; }
  std::string error() const {
    if (!qpdf_has_error(qpdf_)) return "unknown error";
    return qpdf_get_error_full_text(qpdf_, qpdf_get_error(qpdf_));
  }

 private:
  qpdf_data qpdf_;
};

// The first page's MediaBox, inherited from the page tree when the page has none.
qpdf_oh mediaBoxOf(qpdf_data qpdf, qpdf_oh page) {
  for (int level = 0; level < kTreeDepth; ++level) {
    if (qpdf_oh_has_key(qpdf, page, "/MediaBox")) return qpdf_oh_get_key(qpdf, page, "/MediaBox");
    if (!qpdf_oh_has_key(qpdf, page, "/Parent")) break;
    page = qpdf_oh_get_key(qpdf, page, "/Parent");
  }
  return 0;
}

}  // namespace

PdfMedia pdfMedia(const std::string& path) {
  QpdfFile file;
  qpdf_data qpdf = file.get();
  if (qpdf_read(qpdf, path.c_str(), nullptr) & QPDF_ERRORS)
    return {"", "cannot read the rendered PDF: " + file.error()};
  if (qpdf_get_num_pages(qpdf) < 1) return {"", "the rendered PDF has no page"};
  const qpdf_oh box = mediaBoxOf(qpdf, qpdf_get_page_n(qpdf, 0));
  if (box == 0 || !qpdf_oh_is_array(qpdf, box) || qpdf_oh_get_array_n_items(qpdf, box) != 4)
    return {"", "the rendered page has no size"};
  double corner[4];
  for (int i = 0; i < 4; ++i)
    corner[i] = qpdf_oh_get_numeric_value(qpdf, qpdf_oh_get_array_item(qpdf, box, i));
  const double width = std::fabs(corner[2] - corner[0]);
  const double height = std::fabs(corner[3] - corner[1]);
  for (const Media& media : kMedia) {
    if (std::fabs(width - media.width) < kSlack && std::fabs(height - media.height) < kSlack)
      return {media.keyword, ""};
  }
  return {"", "the rendered page is " + sizeText(width, height) + ", neither A4 nor Letter"};
}

}  // namespace cdinsert::cups
