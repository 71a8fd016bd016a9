/*
 * Decodes a PNG with cairo into one grey byte a pixel, stored row after row, and measures the ink
 * in it. The constructor fills the buffer and the const methods only read it: the run finders and
 * anyDark go by the threshold in dark, while ink weighs the grey values themselves. pngChunk works
 * apart from the image, on the raw bytes of the file.
 */
#include "render/png_image.h"

#include <cairo.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>

namespace cdinsert::test {

namespace {

// Dark pixels 3, 4 and 5 give start 3 and i 6, so the centre 4.5. A run that crosses from or to is
// cut there, which shifts its centre.
std::vector<double> runs(int from, int to, const std::function<bool(int)>& dark) {
  std::vector<double> centres;
  for (int i = from; i < to; ++i) {
    if (!dark(i)) continue;
    const int start = i;
    while (i < to && dark(i)) ++i;
    centres.push_back((start + i) / 2.0);  // pixel i spans i to i + 1
  }
  return centres;
}

}  // namespace

PngImage::PngImage(const std::string& path) {
  cairo_surface_t* surface = cairo_image_surface_create_from_png(path.c_str());
  if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) {
    // Painting onto an RGB24 surface gives one layout of 32 bits a pixel, whatever format cairo
    // chose for the file.
    cairo_surface_t* rgb =
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, cairo_image_surface_get_width(surface),
                                   cairo_image_surface_get_height(surface));
    cairo_t* cr = cairo_create(rgb);
    cairo_set_source_surface(cr, surface, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(rgb);
    width_ = cairo_image_surface_get_width(rgb);
    height_ = cairo_image_surface_get_height(rgb);
    // Rows lie stride bytes apart, so each row's address comes from the stride and not from the
    // width.
    const int stride = cairo_image_surface_get_stride(rgb);
    const unsigned char* data = cairo_image_surface_get_data(rgb);
    grey_.resize(static_cast<size_t>(width_) * height_);
    for (int y = 0; y < height_; ++y) {
      const auto* row = reinterpret_cast<const uint32_t*>(data + y * stride);
      for (int x = 0; x < width_; ++x)
        grey_[static_cast<size_t>(y) * width_ + x] = (row[x] >> 8) & 0xFF;
    }
    cairo_surface_destroy(rgb);
  }
  cairo_surface_destroy(surface);
}

bool PngImage::dark(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return false;
  // Grey 127 is dark, 128 is not.
  return grey_[static_cast<size_t>(y) * width_ + x] < 128;
}

std::vector<double> PngImage::runsInRow(int y, int from, int to) const {
  return runs(from, to, [&](int x) { return dark(x, y); });
}

std::vector<double> PngImage::runsInColumn(int x, int from, int to) const {
  return runs(from, to, [&](int y) { return dark(x, y); });
}

bool PngImage::anyDark(int left, int top, int right, int bottom) const {
  for (int y = top; y < bottom; ++y) {
    for (int x = left; x < right; ++x) {
      if (dark(x, y)) return true;
    }
  }
  return false;
}

double PngImage::ink(int left, int top, int right, int bottom) const {
  double sum = 0;
  // Clamping the rectangle keeps the index inside the buffer; what lies outside the image adds
  // nothing.
  for (int y = std::max(top, 0); y < std::min(bottom, height_); ++y) {
    for (int x = std::max(left, 0); x < std::min(right, width_); ++x)
      sum += (255 - grey_[static_cast<size_t>(y) * width_ + x]) / 255.0;
  }
  return sum;
}

std::string pngChunk(const std::string& path, const std::string& type) {
  std::ifstream file(path, std::ios::binary);
  const std::string png{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  constexpr size_t kSignature = 8;
  // A chunk is a big-endian length, a type, the data and a CRC. IHDR at 8 with 13 bytes of data
  // puts the next chunk at 8 + 12 + 13 = 33.
  for (size_t at = kSignature; at + 8 <= png.size();) {
    uint32_t length = 0;
    for (int i = 0; i < 4; ++i) length = length << 8 | static_cast<unsigned char>(png[at + i]);
    if (png.compare(at + 4, 4, type) == 0) return png.substr(at + 8, length);
    at += 12 + length;  // length, type, data, CRC
  }
  return "";
}

}  // namespace cdinsert::test
