#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <thread>

#include "os/kept_temporary.h"
#include "render/render_process.h"

namespace cdinsert::test {
namespace {

const std::string kPngSignature = "\x89PNG\r\n\x1a\n";
const std::string kEarlier = "an earlier file";

class OutputFiles : public testing::Test {
 protected:
  std::string path(const std::string& name) const { return folder_.path + "/" + name; }

  void writeEarlier(const std::string& name) const { std::ofstream(path(name)) << kEarlier; }

  // What the folder holds besides the renderer's standard output and error,
  // hidden files (temporaries) included.
  std::vector<std::string> files() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder_.path)) {
      const std::string name = entry.path().filename().string();
      if (name != "stdout" && name != "stderr") names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  TempFolder folder_;
};

TEST_F(OutputFiles, PngSheetsNumberedAfterTheFirst) {
  ASSERT_EQ(runRender(folder_.path, {"-o", path("out.png")}, "A\fB\fC"), 0);
  EXPECT_TRUE(readFile(path("out.png")).starts_with(kPngSignature));
  EXPECT_TRUE(readFile(path("out-2.png")).starts_with(kPngSignature));
  EXPECT_TRUE(readFile(path("out-3.png")).starts_with(kPngSignature));
  EXPECT_EQ(files(), (std::vector<std::string>{"out-2.png", "out-3.png", "out.png"}));
}

// Each sheet is written whole and closed before the next is drawn, so that a
// job of many sheets needs no more descriptors than a job of one.
TEST_F(OutputFiles, ManySheetsUnderALowLimitOfOpenFiles) {
  constexpr int kSheets = 10;
  std::string stream;
  for (int sheet = 0; sheet < kSheets; ++sheet) stream += "A\f";
  std::ofstream(path("many.prn")) << stream;
  // The limit in a shell of its own, which then becomes the renderer.
  const std::string output =
      commandOutput("sh -c 'ulimit -n 10 && exec \"$0\" -o \"$1\" \"$2\"' '" CDINSERT_RENDER "' '" +
                    path("many.png") + "' '" + path("many.prn") + "' 2>&1; echo \"status $?\"");
  EXPECT_EQ(output, "status 0\n");
  std::vector<std::string> expected{"many.png", "many.prn"};
  for (int sheet = 2; sheet <= kSheets; ++sheet)
    expected.push_back("many-" + std::to_string(sheet) + ".png");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(files(), expected);
  EXPECT_TRUE(readFile(path("many-10.png")).starts_with(kPngSignature));
}

// No ink: no file, an earlier one kept, and a run that says so and fails.
TEST_F(OutputFiles, NothingPrintedWritesNothing) {
  for (const std::string name : {"out.pdf", "out.png", "-"}) {
    if (name != "-") writeEarlier(name);
    RenderProcess render(folder_.path, {"--pdf", "-o", name == "-" ? name : path(name)});
    render.write("\x1bx\x01\x1bG\r\n   \xff\f\r\n");
    render.closeInput();
    EXPECT_EQ(render.wait(), 1) << name;
    EXPECT_EQ(render.errorLines(), std::vector<std::string>{"cdinsert-render: nothing to print"});
    EXPECT_TRUE(render.standardOutput().empty());
    if (name != "-") {
      EXPECT_EQ(readFile(path(name)), kEarlier) << name;
    }
  }
  EXPECT_EQ(files(), (std::vector<std::string>{"out.pdf", "out.png"}));
}

TEST_F(OutputFiles, StandardOutputWithoutO) {
  RenderProcess render(folder_.path, {"--pdf"});
  render.write("A\f");
  render.closeInput();
  EXPECT_EQ(render.wait(), 0);
  EXPECT_TRUE(render.standardOutput().starts_with("%PDF-"));
}

TEST_F(OutputFiles, StandardOutputTakesOnePng) {
  RenderProcess single(folder_.path, {"--png"});
  single.write("A\f");
  single.closeInput();
  EXPECT_EQ(single.wait(), 0);
  EXPECT_TRUE(single.standardOutput().starts_with(kPngSignature));

  RenderProcess two(folder_.path, {"--png"});
  two.write("A\fB\f");
  two.closeInput();
  EXPECT_EQ(two.wait(), 1);
  EXPECT_TRUE(two.standardOutput().empty());  // whole or not at all
  EXPECT_EQ(two.errorLines().size(), 1u);
}

struct FailureCase {
  const char* name;
  std::vector<std::string> args;  // FOLDER stands for the test's folder
  int status;
  std::string message;  // the one line on standard error, after "cdinsert-render: "
};

void PrintTo(const FailureCase& c, std::ostream* os) {
  *os << c.name;
}

class Failures : public OutputFiles, public testing::WithParamInterface<FailureCase> {
 protected:
  std::string expand(std::string text) const {
    for (size_t at; (at = text.find("FOLDER")) != std::string::npos;)
      text.replace(at, 6, folder_.path);
    return text;
  }
};

TEST_P(Failures, OneClearLine) {
  std::filesystem::create_directory(path("folder.pdf"));
  std::vector<std::string> args;
  for (const std::string& arg : GetParam().args) args.push_back(expand(arg));
  RenderProcess render(folder_.path, args);
  render.write("A\fB\f");
  render.closeInput();
  EXPECT_EQ(render.wait(), GetParam().status);
  const auto lines = render.errorLines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "cdinsert-render: " + expand(GetParam().message));
  EXPECT_TRUE(render.standardOutput().empty());
  EXPECT_EQ(files(), std::vector<std::string>{"folder.pdf"});  // and no temporary
}

INSTANTIATE_TEST_SUITE_P(
    Runs, Failures,
    testing::Values(
        FailureCase{"MissingFolder",
                    {"-o", "FOLDER/none/x.pdf"},
                    1,
                    "FOLDER/none/x.pdf: No such file or directory"},
        FailureCase{"MissingFolderPng",
                    {"-o", "FOLDER/none/x.png"},
                    1,
                    "FOLDER/none/x.png: No such file or directory"},
        FailureCase{"Directory",
                    {"--pdf", "-o", "FOLDER/folder.pdf"},
                    1,
                    "FOLDER/folder.pdf: Is a directory"},
        FailureCase{
            "DeviceFull", {"--pdf", "-o", "/dev/full"}, 1, "/dev/full: No space left on device"},
        FailureCase{
            "DeviceFullPng", {"--png", "-o", "/dev/full"}, 1, "/dev/full: No space left on device"},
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

// A later sheet that cannot be written leaves the earlier sheets' files as
// they were: every file is put in place only once all are written.
TEST_F(OutputFiles, AFailedSheetKeepsEveryEarlierFile) {
  writeEarlier("out.png");
  std::filesystem::create_directory(path("out-2.png"));
  RenderProcess render(folder_.path, {"-o", path("out.png")});
  render.write("A\fB\fC\f");
  render.closeInput();
  EXPECT_EQ(render.wait(), 1);
  EXPECT_EQ(render.errorLines(),
            std::vector<std::string>{"cdinsert-render: " + path("out-2.png") + ": Is a directory"});
  EXPECT_EQ(readFile(path("out.png")), kEarlier);
  EXPECT_EQ(files(), (std::vector<std::string>{"out-2.png", "out.png"}));
}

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

// Until the stream has ended nothing is in place; a stop before then (cdinsert
// sends SIGTERM when its run ends before the job is complete) leaves every
// earlier file as it was and no temporary behind.
TEST_F(OutputFiles, NothingInPlaceBeforeTheStreamEnds) {
  for (const std::string name : {"out.pdf", "out.png"}) {
    writeEarlier(name);
    RenderProcess render(folder_.path, {"-o", path(name)});
    render.write("A\fB\fC");
    render.waitUntilRead();
    EXPECT_EQ(readFile(path(name)), kEarlier) << name;
    EXPECT_FALSE(fileExists(path(name == "out.png" ? "out-2.png" : "out-2.pdf")));
    render.signal(SIGTERM);  // with the input still open
    EXPECT_EQ(render.wait(), 1);
    EXPECT_EQ(render.errorLines(), std::vector<std::string>{"cdinsert-render: " + path(name) +
                                                            ": not written: stopped by a signal"});
    EXPECT_EQ(readFile(path(name)), kEarlier) << name;
  }
  EXPECT_EQ(files(), (std::vector<std::string>{"out.pdf", "out.png"}));
}

// Any other signal that ends the renderer removes the sheets' temporaries
// before it does: the earlier file stays, and nothing beside it.
TEST_F(OutputFiles, AFatalSignalLeavesNoTemporary) {
  writeEarlier("out.png");
  for (const int signal : {SIGUSR1, SIGALRM, SIGRTMIN}) {
    RenderProcess render(folder_.path, {"-o", path("out.png")});
    render.write("A\fB\fC");
    render.waitUntilRead();
    render.signal(signal);
    EXPECT_EQ(render.wait(), -1) << "killed by signal " << signal;
    EXPECT_EQ(files(), std::vector<std::string>{"out.png"}) << "signal " << signal;
  }
  EXPECT_EQ(readFile(path("out.png")), kEarlier);
}

// However many sheets wait as temporaries, a fatal signal removes them all:
// more than one block of the places their names are kept in.
TEST_F(OutputFiles, AFatalSignalLeavesNoTemporaryOfManySheets) {
  constexpr size_t kSheets = os::KeptNames::kPlaces + 4;
  std::string stream;
  for (size_t sheet = 0; sheet < kSheets; ++sheet) stream += "A\f";
  RenderProcess render(folder_.path, {"-o", path("many.png")});
  render.write(stream);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (files().size() < kSheets && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_EQ(files().size(), kSheets) << "every sheet drawn, as a temporary";
  render.signal(SIGUSR1);
  EXPECT_EQ(render.wait(), -1);
  EXPECT_EQ(files(), std::vector<std::string>{});
}

TEST_F(OutputFiles, WholeRunReplacesTheEarlierFile) {
  writeEarlier("out.pdf");
  ASSERT_EQ(runRender(folder_.path, {"-o", path("out.pdf")}, "A\f"), 0);
  EXPECT_TRUE(readFile(path("out.pdf")).starts_with("%PDF-"));
  EXPECT_EQ(files(), std::vector<std::string>{"out.pdf"});
}

TEST_F(OutputFiles, HelpAndVersionOnStandardOutput) {
  RenderProcess help(folder_.path, {"--help"});
  help.closeInput();
  EXPECT_EQ(help.wait(), 0);
  EXPECT_TRUE(help.standardOutput().starts_with(
      "Usage: cdinsert-render [--pdf|--png] [-o OUT] [--paper A4|Letter]\n"));
  RenderProcess version(folder_.path, {"--version"});
  version.closeInput();
  EXPECT_EQ(version.wait(), 0);
  EXPECT_EQ(version.standardOutput(), "cdinsert-render " CDINSERT_VERSION "\n");
}

// The answer to --help or --version that cannot be written is a failure.
TEST(InformationOutput, FailsWhenItsOutputFails) {
  for (const std::string option : {"--help", "--version"}) {
    for (const std::string redirection : {">/dev/full", ">&-"}) {
      const std::string output = commandOutput("'" CDINSERT_RENDER "' " + option + " " + " 2>&1 " +
                                               redirection + "; echo \"status $?\"");
      EXPECT_TRUE(output.starts_with("cdinsert-render: standard output: ")) << output;
      EXPECT_TRUE(output.ends_with("\nstatus 1\n")) << option << redirection << ": " << output;
    }
  }
}

}  // namespace
}  // namespace cdinsert::test
