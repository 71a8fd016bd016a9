#pragma once
#include <string>
#include <utility>
#include <vector>

#include "render/png_image.h"

namespace cdinsert::test {

// A sheet read back for measuring a card on it, at its resolution: lines
// found by scanning and placed to a fraction of a pixel by the ink across
// them, the ink of a box and where it stands.
class SheetMeasure {
 public:
  static constexpr double kMillimetre = 1 / 25.4;  // inches

  SheetMeasure() = default;
  SheetMeasure(PngImage image, double dpi) : image_(std::move(image)), dpi_(dpi) {}

  double pixels(double inches) const { return inches * dpi_; }
  double millimetres(double pixels) const { return pixels / dpi_ / kMillimetre; }

  // The centre of the dark run found near `x` along row y, placed by its
  // ink; and the same down column x near `y`.
  double columnCentre(double x, int y) const;
  double rowCentre(int x, double y) const;
  // The vertical lines crossed along row y, and the horizontal ones down column x.
  std::vector<double> barsAlongRow(double y) const;
  std::vector<double> rulesDownColumn(double x) const;
  bool darkAlongColumn(double x, double from, double to) const;
  bool darkAlongRow(double y, double from, double to) const;
  // The centre of the ink in a box, side to side, in pixels.
  double inkCentre(double left, double top, double right, double bottom) const;
  // The first and last column of the box that hold ink.
  std::pair<int, int> inkSpan(double left, double top, double right, double bottom) const;

 protected:
  PngImage image_{""};
  double dpi_ = 0;
};

// Page `page` (1 on) of the PDF at `pdf` drawn by poppler at 600 dpi, only
// the part of the sheet the cards lie on (6.5 by 7.2 inches from the top
// left), into `folder`; an empty image when it cannot be drawn.
PngImage pdfPageAt600Dpi(const std::string& pdf, int page, const std::string& folder);

}  // namespace cdinsert::test
