#include <gtest/gtest.h>

#include <csignal>

#include "render/render_process.h"

namespace cdinsert::test {
namespace {

const std::string kPngSignature = "\x89PNG\r\n\x1a\n";

class OutputFiles : public testing::Test {
 protected:
  std::string path(const std::string& name) const { return folder_.path + "/" + name; }

  TempFolder folder_;
};

TEST_F(OutputFiles, PngSheetsNumberedAfterTheFirst) {
  ASSERT_EQ(runRender(folder_.path, {"-o", path("out.png")}, "A\fB\fC"), 0);
  EXPECT_TRUE(readFile(path("out.png")).starts_with(kPngSignature));
  EXPECT_TRUE(readFile(path("out-2.png")).starts_with(kPngSignature));
  EXPECT_TRUE(readFile(path("out-3.png")).starts_with(kPngSignature));
  EXPECT_FALSE(fileExists(path("out-4.png")));
}

TEST_F(OutputFiles, NothingPrintedWritesNothing) {
  for (const char* name : {"out.pdf", "out.png"}) {
    EXPECT_EQ(runRender(folder_.path, {"-o", path(name)}, "\x1bx\x01\x1bG\r\n   \f\r\n"), 0);
    EXPECT_FALSE(fileExists(path(name))) << name;
  }
}

TEST_F(OutputFiles, StandardOutputWithoutO) {
  RenderProcess render(folder_.path, {"--pdf"});
  render.write("A\f");
  render.closeInput();
  EXPECT_EQ(render.wait(), 0);
  EXPECT_TRUE(render.standardOutput().starts_with("%PDF-"));
}

TEST_F(OutputFiles, StandardOutputTakesOnePng) {
  RenderProcess render(folder_.path, {"--png"});
  render.write("A\fB\f");
  render.closeInput();
  EXPECT_EQ(render.wait(), 1);
  EXPECT_TRUE(render.standardOutput().starts_with(kPngSignature));
  EXPECT_EQ(render.errorLines().size(), 1u);
}

struct FailureCase {
  const char* name;
  std::vector<std::string> args;
  int status;
  std::string message;  // the one line on standard error, after "cdinsert-render: "
};

void PrintTo(const FailureCase& c, std::ostream* os) {
  *os << c.name;
}

class Failures : public OutputFiles, public testing::WithParamInterface<FailureCase> {};

TEST_P(Failures, OneClearLine) {
  RenderProcess render(folder_.path, GetParam().args);
  render.write("A\f");
  render.closeInput();
  EXPECT_EQ(render.wait(), GetParam().status);
  const auto lines = render.errorLines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "cdinsert-render: " + GetParam().message);
  EXPECT_TRUE(render.standardOutput().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Runs, Failures,
    testing::Values(
        FailureCase{"UnwritablePath",
                    {"-o", "/nonexistent/x.pdf"},
                    1,
                    "/nonexistent/x.pdf: No such file or directory"},
        FailureCase{"UnwritablePng",
                    {"-o", "/nonexistent/x.png"},
                    1,
                    "/nonexistent/x.png: No such file or directory"},
        FailureCase{"MissingInput",
                    {"--pdf", "/nonexistent.prn"},
                    1,
                    "/nonexistent.prn: No such file or directory"},
        FailureCase{"DirectoryAsInput", {"-o", "/dev/null", "--pdf", "/"}, 1, "/: Is a directory"},
        FailureCase{
            "UnknownOption", {"--bogus"}, 2, "unknown option --bogus (see cdinsert-render --help)"},
        FailureCase{
            "NoFormat",
            {"-o", "x.txt"},
            2,
            "cannot tell the format from x.txt; give --pdf or --png (see cdinsert-render --help)"}),
    [](const auto& test) { return test.param.name; });

// cdinsert feeds the renderer through a pipe and ends the stream by closing
// it; a Ctrl-C at the terminal they share must not lose the sheet.
TEST_F(OutputFiles, InterruptWhileFedThroughAPipeIsIgnored) {
  RenderProcess render(folder_.path, {"-o", path("out.png")});
  render.write("\x1bG");
  render.waitUntilRead();
  render.signal(SIGINT);
  render.signal(SIGQUIT);
  render.signal(SIGHUP);
  render.write("A\r\n");
  render.closeInput();
  EXPECT_EQ(render.wait(), 0);
  EXPECT_TRUE(fileExists(path("out.png")));
}

TEST_F(OutputFiles, TerminateWritesTheUnfinishedSheet) {
  RenderProcess render(folder_.path, {"-o", path("out.png")});
  render.write("A\fB");
  render.waitUntilRead();
  render.signal(SIGTERM);  // with the input still open
  EXPECT_EQ(render.wait(), 1);
  EXPECT_TRUE(fileExists(path("out.png")));
  EXPECT_TRUE(fileExists(path("out-2.png")));
  EXPECT_EQ(render.errorLines().size(), 1u);
}

TEST_F(OutputFiles, HelpOnStandardOutput) {
  RenderProcess render(folder_.path, {"--help"});
  render.closeInput();
  EXPECT_EQ(render.wait(), 0);
  EXPECT_TRUE(render.standardOutput().starts_with(
      "Usage: cdinsert-render [--pdf|--png] [-o OUT] [FILE]\n"));
}

}  // namespace
}  // namespace cdinsert::test
