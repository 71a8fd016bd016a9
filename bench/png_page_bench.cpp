// One sheet of the typical insert drawn as a PNG at 300 dpi, again and
// again, in one of two ways: `gray`, the renderer's own (its PNG writer: an
// A8 surface written as 8-bit grayscale by libpng), or `colour`, the way it
// used to be (an RGB24 surface written by cairo's PNG writer). Both paint
// with the same page painter. Prints one JSON object: the median CPU time
// of a page and the peak resident memory a page adds. Pinned to one CPU.
// Usage: bench_png_page gray|colour PAGES
#include <sched.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

#include "escp/interpreter.h"
#include "render/cairo_owned.h"
#include "render/page_painter.h"
#include "render/page_writer.h"
#include "render/paper.h"
#include "render/typeface.h"
#include "support/insert_stream.h"

namespace {

using namespace cdinsert;

double threadSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// A field of /proc/self/status, in bytes.
long statusBytes(const std::string& field) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with(field + ":")) return std::stol(line.substr(field.size() + 1)) * 1024;
  }
  return -1;
}

cairo_status_t discard(void*, const unsigned char*, unsigned int) {
  return CAIRO_STATUS_SUCCESS;
}

void colourPage(const escp::Page& page, const render::Paper& paper,
                const render::Typeface& typeface) {
  constexpr double kScale = 300.0 / 72;
  const render::CairoOwned<cairo_surface_t, cairo_surface_destroy> image{
      cairo_image_surface_create(CAIRO_FORMAT_RGB24, static_cast<int>(paper.width * kScale + 0.5),
                                 static_cast<int>(paper.height * kScale + 0.5))};
  const render::CairoOwned<cairo_t, cairo_destroy> cr{cairo_create(image.p)};
  cairo_set_source_rgb(cr.p, 1, 1, 1);
  cairo_paint(cr.p);
  cairo_scale(cr.p, kScale, kScale);
  render::paintPage(cr.p, page, typeface);
  cairo_surface_write_to_png_stream(image.p, discard, nullptr);
}

void grayPage(const escp::Page& page, const render::Paper& paper,
              const render::Typeface& typeface) {
  const auto writer = render::makePngWriter("/dev/null", paper, typeface);
  writer->write(page);
  writer->finish();
  writer->commit();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 || (std::strcmp(argv[1], "gray") != 0 && std::strcmp(argv[1], "colour") != 0)) {
    std::fputs("usage: bench_png_page gray|colour PAGES\n", stderr);
    return 2;
  }
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(sched_getcpu(), &one);
  sched_setaffinity(0, sizeof one, &one);
  const bool gray = std::strcmp(argv[1], "gray") == 0;
  const int pages = std::max(1, std::atoi(argv[2]));
  const render::Paper& paper = paper::kA4;
  const render::Typeface typeface(render::draftGrid());
  escp::Page sheet;
  escp::Interpreter printer(render::paperFeed(paper), [&](const escp::Page& p) { sheet = p; });
  printer.feed(test::expectedInsert("y", "Greatest Hits", {"The Best Of", "1985 - 1995"}).bytes);
  printer.finish();
  const long before = statusBytes("VmRSS");
  std::vector<double> seconds;
  for (int i = 0; i < pages; ++i) {
    const double start = threadSeconds();
    gray ? grayPage(sheet, paper, typeface) : colourPage(sheet, paper, typeface);
    seconds.push_back(threadSeconds() - start);
  }
  std::sort(seconds.begin(), seconds.end());
  std::printf(
      "{\"mode\": \"%s\", \"pages\": %d, \"cpu_s_per_page\": %.6f, \"page_peak_bytes\": %ld}\n",
      argv[1], pages, seconds[seconds.size() / 2], statusBytes("VmHWM") - before);
  return 0;
}
