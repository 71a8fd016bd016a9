#pragma once
#include <memory>
#include <string>

#include "escp/page.h"
#include "render/sheet_margins.h"
#include "render/typeface.h"

namespace cdinsert::render {

// Turns sheets into an output document, one page a sheet, written whole or
// not at all: nothing is created until the first sheet arrives, and nothing
// is in place until commit(). Dropping a writer that was never committed
// leaves no file behind. Failures throw RenderError.
class PageWriter {
 public:
  virtual ~PageWriter() = default;
  virtual void write(const escp::Page& page) = 0;
  // Completes the document once the last sheet is written.
  virtual void finish() = 0;
  // Puts every file of the finished document in place.
  virtual void commit() = 0;
};

// A vector PDF with the fonts embedded that asks to be printed at actual
// size, at PATH or on standard output (empty path).
std::unique_ptr<PageWriter> makePdfWriter(const std::string& path, const Paper& paper,
                                          const Typeface& typeface);

// Grayscale PNG images at 300 dpi, one file a sheet: PATH, then PATH with -2,
// -3 and so on before its extension. Standard output (empty path) takes one
// sheet only.
std::unique_ptr<PageWriter> makePngWriter(const std::string& path, const Paper& paper,
                                          const Typeface& typeface);

// The file for sheet `sheet` (from 1) of a PNG run written to `path`.
std::string numberedPath(const std::string& path, int sheet);

}  // namespace cdinsert::render
