#include "render/png_encoder.h"

#include <png.h>
#include <zlib.h>

#include <cmath>
#include <exception>
#include <string>

#include "render/render_error.h"

namespace cdinsert::render {

namespace {

constexpr double kMetresPerInch = 0.0254;

// What the libpng callbacks need; they cannot carry an exception, so a
// failure of the output is kept here while libpng unwinds with longjmp.
struct Target {
  OutputFile* out;
  std::exception_ptr failure;
  std::string libpngError;
};

void writeData(png_structp png, png_bytep data, size_t length) {
  auto* target = static_cast<Target*>(png_get_io_ptr(png));
  try {
    target->out->write(data, length);
    return;
  } catch (...) {
    target->failure = std::current_exception();
  }
  png_error(png, "write failed");
}

void flushData(png_structp) {}

[[noreturn]] void onError(png_structp png, png_const_charp message) {
  auto* target = static_cast<Target*>(png_get_error_ptr(png));
  target->libpngError = message;
  png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}

// Only plain data lives in this frame, which libpng's longjmp may leave.
bool encode(png_structp png, png_infop info, cairo_surface_t* ink, png_uint_32 pixelsPerMetre) {
  if (setjmp(png_jmpbuf(png))) return false;
  const int width = cairo_image_surface_get_width(ink);
  const int height = cairo_image_surface_get_height(ink);
  const int stride = cairo_image_surface_get_stride(ink);
  unsigned char* rows = cairo_image_surface_get_data(ink);
  png_set_write_fn(png, png_get_error_ptr(png), writeData, flushData);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_set_pHYs(png, info, pixelsPerMetre, pixelsPerMetre, PNG_RESOLUTION_METER);
  // A sheet is mostly paper: runs of one value, which zlib's run-length
  // strategy finds at a fraction of the default's time.
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
  png_set_compression_strategy(png, Z_RLE);
  png_write_info(png, info);
  png_set_invert_mono(png);  // alpha is ink; in the PNG 0 is black
  for (int y = 0; y < height; ++y) png_write_row(png, rows + static_cast<ptrdiff_t>(y) * stride);
  png_write_end(png, info);
  return true;
}

}  // namespace

void writeGrayscalePng(cairo_surface_t* ink, double dotsPerInch, OutputFile& out) {
  cairo_surface_flush(ink);
  Target target{.out = &out, .failure = nullptr, .libpngError = ""};
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &target, onError, onWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    throw RenderError(out.name() + ": out of memory");
  }
  const auto pixelsPerMetre = static_cast<png_uint_32>(std::lround(dotsPerInch / kMetresPerInch));
  const bool written = encode(png, info, ink, pixelsPerMetre);
  png_destroy_write_struct(&png, &info);
  if (target.failure) std::rethrow_exception(target.failure);
  if (!written) throw RenderError(out.name() + ": " + target.libpngError);
}

}  // namespace cdinsert::render
