#pragma once
#include <string>

namespace cdinsert::cups {

// The IPP media of a PDF's first page, read back from its MediaBox: A4 or
// US Letter, the two sizes the renderer makes.
struct PdfMedia {
  std::string keyword;  // e.g. "iso_a4_210x297mm"; "" when not known
  std::string problem;  // then: why
};

PdfMedia pdfMedia(const std::string& path);

}  // namespace cdinsert::cups
