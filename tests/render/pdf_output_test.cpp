#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "render/render_process.h"
#include "support/insert_stream.h"

namespace cdinsert::test {
namespace {

// The value of one "Name: value" line of pdfinfo.
std::string pdfInfo(const std::string& pdf, const std::string& name) {
  std::istringstream lines(commandOutput("pdfinfo '" + pdf + "' 2>&1"));
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with(name + ":")) {
      const size_t value = line.find_first_not_of(' ', name.size() + 1);
      return value == std::string::npos ? "" : line.substr(value);
    }
  }
  return "(no " + name + ")";
}

// The "emb" column of pdffonts, one entry a font.
std::vector<std::string> embedded(const std::string& pdf) {
  std::istringstream lines(commandOutput("pdffonts '" + pdf + "' 2>&1"));
  std::string header, rule, line;
  std::getline(lines, header);
  std::getline(lines, rule);
  const size_t column = header.find(" emb ") + 1;
  std::vector<std::string> result;
  while (std::getline(lines, line)) result.push_back(line.substr(column, 3));
  return result;
}

class PdfOutput : public testing::Test {
 protected:
  std::string render(const std::string& stream,
                     const std::vector<std::string>& environment = {"LC_ALL=C"}) {
    const std::string pdf = folder_.path + "/insert.pdf";
    EXPECT_EQ(runRender(folder_.path, {"-o", pdf}, stream, environment), 0);
    return pdf;
  }

  TempFolder folder_;
};

TEST_F(PdfOutput, InsertOnOneA4PageWithItsFontsEmbedded) {
  const std::string pdf = render(expectedInsert("y", "Greatest Hits", {"Side A"}).bytes);
  EXPECT_EQ(pdfInfo(pdf, "Pages"), "1");
  EXPECT_EQ(pdfInfo(pdf, "Page size"), "595.276 x 841.89 pts (A4)");
  const auto fonts = embedded(pdf);
  EXPECT_FALSE(fonts.empty());
  for (const std::string& emb : fonts) EXPECT_EQ(emb, "yes");
}

TEST_F(PdfOutput, BothWeightsEmbedded) {
  const auto fonts =
      embedded(render("plain\r\n\x1bG"
                      "struck\r\n\f"));
  EXPECT_EQ(fonts, (std::vector<std::string>{"yes", "yes"}));
}

TEST_F(PdfOutput, LetterWhereTheLocaleSaysSo) {
  const std::string locales = folder_.path + "/locales";
  std::filesystem::create_directory(locales);
  if (std::system(
          ("localedef -i en_US -f UTF-8 '" + locales + "/en_US.UTF-8' >/dev/null 2>&1").c_str()) !=
      0) {
    GTEST_SKIP() << "localedef cannot build en_US.UTF-8 here";
  }
  const std::string pdf =
      render("A\f", {"LC_ALL", "LANG=C", "LC_PAPER=en_US.UTF-8", "LOCPATH=" + locales});
  EXPECT_EQ(pdfInfo(pdf, "Page size"), "612 x 792 pts (letter)");
}

// The catalog, as qpdf shows it, through the trailer's /Root.
std::string catalog(const std::string& pdf) {
  const std::string trailer = commandOutput("qpdf --show-object=trailer '" + pdf + "' 2>&1");
  const size_t root = trailer.find("/Root ");
  if (root == std::string::npos) return "(no /Root in " + trailer + ")";
  const std::string number = trailer.substr(root + 6, trailer.find(' ', root + 6) - root - 6);
  return commandOutput("qpdf --show-object=" + number + " '" + pdf + "' 2>&1");
}

// Viewers print at 100 % by default: the catalog's viewer preferences say
// /PrintScaling /None and nothing else.
TEST_F(PdfOutput, AsksToBePrintedAtActualSize) {
  const std::string pdf = render("A\fB\f");
  const std::string root = catalog(pdf);
  EXPECT_NE(root.find("/Type /Catalog"), std::string::npos) << root;
  EXPECT_NE(root.find("/ViewerPreferences << /PrintScaling /None >>"), std::string::npos) << root;
  EXPECT_EQ(root.find("/AppDefault"), std::string::npos) << root;
  EXPECT_EQ(commandOutput("qpdf --check '" + pdf + "' >/dev/null 2>&1; echo $?"), "0\n");
  EXPECT_EQ(pdfInfo(pdf, "Pages"), "2");
}

// Pages full of text, every character printed: `pages` form feeds' worth.
std::string fullPages(int pages, const std::string& quality) {
  std::string stream = quality;
  for (int page = 0; page < pages; ++page) {
    for (int line = 0; line < 60; ++line) {
      for (int column = 0; column < 80; ++column)
        stream += static_cast<char>('!' + (line * 80 + column) % 94);
      stream += "\r\n";
    }
    stream += '\f';
  }
  return stream;
}

// The output grows with the pages drawn, by some kilobytes for a page of
// 4,800 characters in draft or NLQ, not hundreds; the fonts come once.
TEST_F(PdfOutput, SizeLinearInThePages) {
  for (const std::string quality : {"", "\x1bx\x01"}) {
    const auto one = std::filesystem::file_size(render(fullPages(1, quality)));
    const auto eleven = std::filesystem::file_size(render(fullPages(11, quality)));
    const char* name = quality.empty() ? "draft" : "NLQ";
    EXPECT_LT(one, 60'000u) << name;
    EXPECT_LT((eleven - one) / 10, 10'000u) << name << ": bytes a further page";
  }
}

// The renderer's environment with AddressSanitizer (in the tree built with
// it) giving freed memory back at once rather than holding it in quarantine,
// so that its peak is the memory the renderer holds.
std::vector<std::string> memoryAsFreed() {
  const char* options = std::getenv("ASAN_OPTIONS");
  return {"LC_ALL=C", std::string("ASAN_OPTIONS=") + (options ? options : "") +
                          ":quarantine_size_mb=0:thread_local_quarantine_size_kb=0"};
}

// The document goes to its file as it is drawn: the memory a job needs does
// not grow with its pages.
TEST_F(PdfOutput, MemoryFlatInThePages) {
  long peakKib[2] = {};
  for (const int pages : {10, 2000}) {
    std::string stream;
    for (int page = 0; page < pages; ++page) stream += "A\f";
    RenderProcess run(folder_.path, {"-o", folder_.path + "/pages.pdf"}, memoryAsFreed());
    run.write(stream);
    run.closeInput();
    ASSERT_EQ(run.wait(), 0);
    peakKib[pages == 10 ? 0 : 1] = run.peakKib();
  }
  EXPECT_EQ(pdfInfo(folder_.path + "/pages.pdf", "Pages"), "2000");
  // A document held in memory would need some 19 MB more for 2,000 pages.
  EXPECT_LT(peakKib[1], peakKib[0] + 2048) << "KiB for 10 pages: " << peakKib[0];
}

TEST_F(PdfOutput, OnePagePerSheet) {
  EXPECT_EQ(pdfInfo(render("A\fB\f\r\nC"), "Pages"), "3");
}

}  // namespace
}  // namespace cdinsert::test
