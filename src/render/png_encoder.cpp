#include "render/png_encoder.h"

#include <png.h>
#include <zlib.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "render/render_error.h"

namespace cdinsert::render {

namespace {

constexpr double kMetresPerInch = 0.0254;
constexpr int kBitDepth = 4;
constexpr int kLevels = (1 << kBitDepth) - 1;
// libpng's compressed data in pieces this large: fewer chunks and writes.
constexpr std::size_t kCompressedPiece = 64 * 1024;

// Each ink value's grey as a 4-bit sample, paper white at 15; the rounding
// keeps mid grey (127.5) the boundary between the dark and the light.
constexpr std::array<uint8_t, 256> greyLevels() {
  std::array<uint8_t, 256> levels{};
  for (int ink = 0; ink < 256; ++ink)
    levels[static_cast<std::size_t>(ink)] =
        static_cast<uint8_t>(kLevels - (ink * kLevels + 127) / 255);
  return levels;
}
constexpr std::array<uint8_t, 256> kGrey = greyLevels();

// Eight pixels at a time: most rows of a sheet hold no ink at all.
bool blank(const unsigned char* row, int width) {
  int x = 0;
  for (uint64_t word = 0; x + 8 <= width; x += 8) {
    std::memcpy(&word, row + x, sizeof word);
    if (word != 0) return false;
  }
  for (; x < width; ++x)
    if (row[x] != 0) return false;
  return true;
}

// One row of ink as packed 4-bit grey, two pixels a byte, the ink then
// cleared for the next sheet.
void packRow(unsigned char* ink, int width, std::vector<uint8_t>& packed) {
  for (int x = 0; x + 1 < width; x += 2)
    packed[static_cast<std::size_t>(x / 2)] =
        static_cast<uint8_t>(kGrey[ink[x]] << 4 | kGrey[ink[x + 1]]);
  if (width % 2 != 0) packed.back() = static_cast<uint8_t>(kGrey[ink[width - 1]] << 4 | kLevels);
  std::memset(ink, 0, static_cast<std::size_t>(width));
}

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

// The sheet's geometry and the rows packed for libpng.
struct Rows {
  unsigned char* ink;
  int width;
  int height;
  int stride;
  std::vector<uint8_t>* packed;       // one row's worth
  const std::vector<uint8_t>* paper;  // a blank row, packed
};

// Only plain data lives in this frame, which libpng's longjmp may leave.
bool encode(png_structp png, png_infop info, const Rows& rows, png_uint_32 pixelsPerMetre) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_write_fn(png, png_get_error_ptr(png), writeData, flushData);
  png_set_IHDR(png, info, static_cast<png_uint_32>(rows.width),
               static_cast<png_uint_32>(rows.height), kBitDepth, PNG_COLOR_TYPE_GRAY,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_pHYs(png, info, pixelsPerMetre, pixelsPerMetre, PNG_RESOLUTION_METER);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
  png_set_compression_strategy(png, Z_RLE);
  png_set_compression_buffer_size(png, kCompressedPiece);
  png_write_info(png, info);
  for (int y = 0; y < rows.height; ++y) {
    unsigned char* row = rows.ink + static_cast<ptrdiff_t>(y) * rows.stride;
    if (blank(row, rows.width)) {
      png_write_row(png, rows.paper->data());
      continue;
    }
    packRow(row, rows.width, *rows.packed);
    png_write_row(png, rows.packed->data());
  }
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
  const int width = cairo_image_surface_get_width(ink);
  const auto packedSize = static_cast<std::size_t>((width + 1) / 2);
  std::vector<uint8_t> packed(packedSize);
  const std::vector<uint8_t> paper(packedSize, 0xff);
  const Rows rows{.ink = cairo_image_surface_get_data(ink),
                  .width = width,
                  .height = cairo_image_surface_get_height(ink),
                  .stride = cairo_image_surface_get_stride(ink),
                  .packed = &packed,
                  .paper = &paper};
  const bool written = encode(png, info, rows, pixelsPerMetre);
  png_destroy_write_struct(&png, &info);
  cairo_surface_mark_dirty(ink);  // its ink cleared behind cairo's back
  if (target.failure) std::rethrow_exception(target.failure);
  if (!written) throw RenderError(out.name() + ": " + target.libpngError);
}

}  // namespace cdinsert::render
