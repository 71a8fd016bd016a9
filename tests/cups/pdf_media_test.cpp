/*
 * Writes small PDFs to a scratch folder and checks that pdfMedia turns the page size into a media
 * keyword, or else gives a reason why it cannot.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "cups/pdf_media.h"
#include "ports/port_fixtures.h"

namespace cdinsert::cups {
namespace {

// A one-page PDF with `pages` and `page` as the dictionaries' extra entries;
// qpdf rebuilds the cross-reference table it lacks.
std::string onePage(const std::string& pages, const std::string& page) {
  // The object numbers are fixed: 1 is the catalog, 2 the page tree and 3 the page. A MediaBox
  // passed in `pages` therefore sits on the parent, from which the page inherits it.
  return "%PDF-1.4\n1 0 obj <</Type /Catalog /Pages 2 0 R>> endobj\n"
         "2 0 obj <</Type /Pages /Kids [3 0 R] /Count 1 " +
         pages + ">> endobj\n3 0 obj <</Type /Page /Parent 2 0 R " + page +
         ">> endobj\ntrailer <</Root 1 0 R>>\n%%EOF\n";
}

struct MediaCase {
  const char* name;
  std::string pdf;
  const char* keyword;
  const char* problem;  // in the reason, when no keyword
};

TEST(PdfMedia, ReadsThePageSizeBackAsTheMediaToAskFor) {
  // A point is 1/72 inch: 612 x 792 is 8.5 x 11 inches, and the offset box gives the same, as 622
  // - 10 = 612 and 812 - 20 = 792.
  const MediaCase cases[] = {
      {"A4", onePage("", "/MediaBox [0 0 595.275591 841.889764]"), "iso_a4_210x297mm", ""},
      {"LetterInherited", onePage("/MediaBox [0 0 612 792]", ""), "na_letter_8.5x11in", ""},
      {"LetterOffset", onePage("", "/MediaBox [10 20 622 812]"), "na_letter_8.5x11in", ""},
      {"Square", onePage("", "/MediaBox [0 0 500 500]"), "", "500 x 500 points"},
      {"NoSize", onePage("", ""), "", "no size"},
      {"NotAPdf", "hello", "", "cannot read the rendered PDF"},
  };
  test::ScratchDir dir;
  for (const MediaCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.path(std::string(c.name) + ".pdf");
    // The temporary stream is closed at the end of this statement, so the whole file is on disk
    // before pdfMedia opens it.
    std::ofstream(path) << c.pdf;
    const PdfMedia media = pdfMedia(path);
    EXPECT_EQ(media.keyword, c.keyword);
    // An empty string is found at position 0 of any text, so rows that expect a keyword put no
    // demand on the problem.
    EXPECT_NE(media.problem.find(c.problem), std::string::npos) << media.problem;
  }
}

}  // namespace
}  // namespace cdinsert::cups
