/*
 * Checks how a command line becomes options, which arguments are refused, and how the path of a
 * further sheet is built. Accepted command lines run through one parameterized test that compares
 * format, output and input, while refused ones share a loop that expects UsageError.
 */
#include "render/render_options.h"

#include <gtest/gtest.h>

#include "render/page_writer.h"

namespace cdinsert::render {
namespace {

struct ParseCase {
  std::vector<std::string_view> args;
  Format format;
  std::string output;
  std::string input;
};

// GoogleTest finds this by argument-dependent lookup and names a failing case by its arguments.
void PrintTo(const ParseCase& c, std::ostream* os) {
  for (const auto arg : c.args) *os << arg << ' ';
}

class Parse : public testing::TestWithParam<ParseCase> {};

TEST_P(Parse, Options) {
  const Command command = parseCommandLine(GetParam().args);
  EXPECT_FALSE(command.help);
  EXPECT_EQ(command.options.format, GetParam().format);
  EXPECT_EQ(command.options.output, GetParam().output);
  EXPECT_EQ(command.options.input, GetParam().input);
}

INSTANTIATE_TEST_SUITE_P(
    CommandLines, Parse,
    testing::Values(ParseCase{{"-o", "x.pdf"}, Format::kPdf, "x.pdf", ""},
                    ParseCase{
                        {"-o", "shots/X.PNG", "in.prn"}, Format::kPng, "shots/X.PNG", "in.prn"},
                    ParseCase{{"-oa.png"}, Format::kPng, "a.png", ""},
                    ParseCase{{"--png", "-o", "x.pdf"}, Format::kPng, "x.pdf", ""},
                    ParseCase{{"--pdf"}, Format::kPdf, "", ""},
                    ParseCase{{"--png", "-o", "-", "-"}, Format::kPng, "", ""},
                    ParseCase{{"--pdf", "--pdf", "--", "-odd"}, Format::kPdf, "", "-odd"}));

TEST(CommandLine, Help) {
  EXPECT_TRUE(parseCommandLine({"--help"}).help);
}

TEST(CommandLine, Refused) {
  const std::vector<std::vector<std::string_view>> refused = {
      {},                   // no format and no name to take it from
      {"-o", "insert.ps"},  // nor from this one
      {"--bogus"},          //
      {"-o"},               //
      {"-o", ""},           //
      {"--pdf", "--png"},   //
      {"--pdf", "a.prn", "b.prn"},
      {"--pdf", "--paper"},
      {"--pdf", "--paper", "A5"},
  };
  for (const auto& args : refused) {
    EXPECT_THROW(parseCommandLine(args), UsageError) << (args.empty() ? "" : args[0]);
  }
}

// The paper a caller names; without it the renderer takes the locale's.
TEST(CommandLine, PaperByName) {
  // These compare addresses: the option points at the shared constant itself.
  EXPECT_EQ(parseCommandLine({"--pdf", "--paper", "letter"}).options.paper, &paper::kLetter);
  EXPECT_EQ(parseCommandLine({"--paper", "A4", "-o", "x.png"}).options.paper, &paper::kA4);
  EXPECT_EQ(parseCommandLine({"--pdf"}).options.paper, nullptr);
}

TEST(NumberedPath, SheetNumberBeforeTheExtension) {
  struct Case {
    std::string path;
    int sheet;
    std::string expected;
  };
  // Sheet 1 keeps its path. A dot in a folder name or at the start of the file name begins no
  // extension, so there the number goes at the end.
  const Case cases[] = {
      {"out.png", 1, "out.png"},
      {"out.png", 2, "out-2.png"},
      {"a.b/out.png", 12, "a.b/out-12.png"},
      {"a.b/out", 3, "a.b/out-3"},
      {"dir/.png", 2, "dir/.png-2"},
  };
  for (const Case& c : cases) EXPECT_EQ(numberedPath(c.path, c.sheet), c.expected);
}

}  // namespace
}  // namespace cdinsert::render
