/*
 * Names the paper size of a PDF by comparing the media box of its first page with a short table;
 * later pages are not looked at. The result holds either a keyword or a reason, the other being
 * empty, and exceptions thrown while reading become reasons too.
 */
#include "platform/ports/pdf_media.h"

// No PointerHolder here: qpdf's std::shared_ptr interface only.
#define POINTERHOLDER_TRANSITION 4
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

#include <cmath>
#include <exception>

namespace cdinsert::platform {

namespace {

// Sizes in points; a point either way covers rounding in the file.
constexpr double kSlack = 1.0;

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

}  // namespace

PdfMedia pdfMedia(const std::string& path) {
  try {
    QPDF pdf;
    pdf.processFile(path.c_str());
    auto pages = QPDFPageDocumentHelper(pdf).getAllPages();
    if (pages.empty()) return {"", "the rendered PDF has no page"};
    const auto box = pages.front().getMediaBox().getArrayAsRectangle();
    // The box's corners may come in either order, so the absolute difference is taken.
    const double width = std::fabs(box.urx - box.llx);
    const double height = std::fabs(box.ury - box.lly);
    for (const Media& media : kMedia) {
      // A4 works out at about 595.28 x 841.89 points, so a box of 595 x 842 matches. A landscape
      // 842 x 595 does not, since the sides are never swapped.
      if (std::fabs(width - media.width) < kSlack && std::fabs(height - media.height) < kSlack)
        return {media.keyword, ""};
    }
    return {"", "the rendered page is " + sizeText(width, height) + ", neither A4 nor Letter"};
  } catch (const std::exception& failure) {
    return {"", std::string("cannot read the rendered PDF: ") + failure.what()};
  }
}

}  // namespace cdinsert::platform
