/*
 * Measures lines and ink on a sheet image to a fraction of a pixel. The line finders take rough
 * centres from the image's dark runs, then refine each with the ink-weighted mean of the pixels
 * around it. Box measurements skip the search for runs, and a PDF page is first drawn to a PNG.
 */
#include "render/sheet_measure.h"

#include <cmath>
#include <cstdlib>

namespace cdinsert::test {

namespace {

// The centre of the ink of `count` pixels from `from`, `inkAt` giving each one's.
template <typename InkAt>
double inkMiddle(int from, int to, InkAt inkAt) {
  double ink = 0, moment = 0;
  for (int i = from; i < to; ++i) {
    const double v = inkAt(i);
    ink += v;
    moment += v * (i + 0.5);
  }
  // With ink 1 at pixel 10 and 0.5 at pixel 11 this is (10.5 + 5.75) / 1.5, about 10.83. A range
  // without ink gives 0 / 0, which is NaN.
  return moment / ink;
}

}  // namespace

double SheetMeasure::columnCentre(double x, int y) const {
  // Takes 8 pixels either side of the one holding x: for 100.5, 92 to 108. Other ink within that
  // reach shifts the result.
  return inkMiddle(static_cast<int>(x) - 8, static_cast<int>(x) + 9,
                   [&](int i) { return image_.ink(i, y, i + 1, y + 1); });
}

double SheetMeasure::rowCentre(int x, double y) const {
  return inkMiddle(static_cast<int>(y) - 8, static_cast<int>(y) + 9,
                   [&](int i) { return image_.ink(x, i, x + 1, i + 1); });
}

std::vector<double> SheetMeasure::barsAlongRow(double y) const {
  std::vector<double> bars;
  for (const double x : image_.runsInRow(static_cast<int>(y), 0, image_.width()))
    bars.push_back(columnCentre(x, static_cast<int>(y)));
  return bars;
}

std::vector<double> SheetMeasure::rulesDownColumn(double x) const {
  std::vector<double> rules;
  for (const double y : image_.runsInColumn(static_cast<int>(x), 0, image_.height()))
    rules.push_back(rowCentre(static_cast<int>(x), y));
  return rules;
}

bool SheetMeasure::darkAlongColumn(double x, double from, double to) const {
  // Rounds up to a whole pixel and stops before `to`: 10.2 to 13 tests 11 and 12. An empty span
  // counts as dark.
  for (int y = static_cast<int>(std::ceil(from)); y < to; ++y) {
    if (!image_.dark(static_cast<int>(x), y)) return false;
  }
  return true;
}

bool SheetMeasure::darkAlongRow(double y, double from, double to) const {
  for (int x = static_cast<int>(std::ceil(from)); x < to; ++x) {
    if (!image_.dark(x, static_cast<int>(y))) return false;
  }
  return true;
}

double SheetMeasure::inkCentre(double left, double top, double right, double bottom) const {
  return inkMiddle(static_cast<int>(left), static_cast<int>(std::ceil(right)), [&](int x) {
    return image_.ink(x, static_cast<int>(top), x + 1, static_cast<int>(std::ceil(bottom)));
  });
}

std::pair<int, int> SheetMeasure::inkSpan(double left, double top, double right,
                                          double bottom) const {
  // Both stay -1 when no column holds ink.
  int first = -1, last = -1;
  for (int x = static_cast<int>(left); x < right; ++x) {
    if (!image_.anyDark(x, static_cast<int>(top), x + 1, static_cast<int>(bottom))) continue;
    if (first < 0) first = x;
    last = x;
  }
  return {first, last};
}

PngImage pdfPageAt600Dpi(const std::string& pdf, int page, const std::string& folder) {
  const std::string p = std::to_string(page);
  // -singlefile keeps the page number out of the name, so a later call into the same folder
  // replaces page.png.
  const std::string command = "pdftoppm -r 600 -gray -png -singlefile -W 3900 -H 4300 -f " + p +
                              " -l " + p + " '" + pdf + "' '" + folder + "/page'";
  if (std::system(command.c_str()) != 0) return PngImage("");
  return PngImage(folder + "/page.png");
}

}  // namespace cdinsert::test
