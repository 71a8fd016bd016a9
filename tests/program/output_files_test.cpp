#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "support/byte_diff.h"
#include "support/insert_stream.h"
#include "support/program_run.h"

namespace cdinsert::test {
namespace {

// A fresh folder for the output files of one run, removed at the end.
class OutputFolder {
 public:
  OutputFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "cdinsert-out-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~OutputFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  std::string path(const std::string& name) const { return path_ + "/" + name; }
  std::vector<std::string> names() const {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(path_))
      found.push_back(entry.path().filename().string());
    std::sort(found.begin(), found.end());
    return found;
  }

 private:
  std::string path_;
};

std::string contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// Whether nothing is left of process `pid`: no process, no zombie.
bool gone(pid_t pid) {
  return !std::filesystem::exists("/proc/" + std::to_string(pid));
}

const std::string kAtActualSize = "; print it at actual size (100 %), not \"fit to page\"\n";

struct CompleteRun {
  const char* name;
  const char* prefix;
  const char* file;
  std::string starts;  // how the file begins; empty: exactly the printer stream
  std::string told;    // the line after the run, after the file's path
};

void PrintTo(const CompleteRun& c, std::ostream* out) {
  *out << c.name;
}

class OutputFileRun : public testing::TestWithParam<CompleteRun> {};

// The earlier file is replaced only once the job is complete, by the whole
// output, with no temporary left beside it, and one line on standard error
// says where it is.
TEST_P(OutputFileRun, PutsTheWholeOutputInPlaceAndSaysWhere) {
  const CompleteRun& c = GetParam();
  OutputFolder folder;
  const std::string target = folder.path(c.file);
  write(target, "an earlier file");
  ProgramRun run({std::string("CDINSERT_PRINTER=") + c.prefix + target});
  ASSERT_TRUE(run.printPlainInsert());
  ASSERT_TRUE(run.terminal.waitForText(14, kFoldHint));
  ASSERT_TRUE(run.terminal.exitsWith(0));
  EXPECT_TRUE(run.terminalRestored());
  EXPECT_EQ(run.terminal.row(13), workingLine(29));
  EXPECT_EQ(run.terminal.errorOutput(),
            std::string(c.told) + target + (c.starts.empty() ? "\n" : kAtActualSize));
  EXPECT_EQ(folder.names(), std::vector<std::string>{c.file});
  if (c.starts.empty()) {
    EXPECT_TRUE(sameBytes(expectedInsert("n", "Title", {}).bytes, contents(target)));
  } else {
    EXPECT_TRUE(contents(target).starts_with(c.starts));
  }
}

INSTANTIATE_TEST_SUITE_P(Outputs, OutputFileRun,
                         testing::Values(CompleteRun{"RawStream", "file:", "insert.prn", "",
                                                     "cdinsert: the printer stream is in "},
                                         CompleteRun{"Pdf", "pdf:", "insert.pdf", "%PDF-",
                                                     "cdinsert: the insert is in "},
                                         CompleteRun{"Png", "png:", "insert.png", "\x89PNG",
                                                     "cdinsert: the insert is in "}),
                         CaseName());

struct AbandonedRun {
  const char* name;
  const char* prefix;
  const char* file;
  bool renders;  // whether a renderer takes the stream
};

void PrintTo(const AbandonedRun& c, std::ostream* out) {
  *out << c.name;
}

class AbandonedOutputRun : public testing::TestWithParam<AbandonedRun> {};

// Ctrl-\ at the first cover line, after the set-up codes: the earlier
// capture stays as it was, with nothing beside it, nothing is told, and the
// renderer that took the set-up codes is gone, neither left running nor
// left unreaped.
TEST_P(AbandonedOutputRun, KeepsTheEarlierFile) {
  const AbandonedRun& c = GetParam();
  OutputFolder folder;
  const std::string target = folder.path(c.file);
  const std::string earlier = expectedInsert("y", "An earlier insert", {"Side A"}).bytes;
  write(target, earlier);
  ProgramRun run({std::string("CDINSERT_PRINTER=") + c.prefix + target});
  ASSERT_TRUE(run.atTheFirstCoverLine());
  const std::vector<pid_t> renderers = renderersWriting(target);
  ASSERT_EQ(renderers.size(), c.renders ? 1u : 0u);
  run.terminal.type("\x1c");
  EXPECT_TRUE(run.endsCleanly());
  EXPECT_EQ(folder.names(), std::vector<std::string>{c.file});
  EXPECT_EQ(contents(target), earlier);
  for (const pid_t pid : renderers) EXPECT_TRUE(gone(pid));
  EXPECT_EQ(renderersWriting(target), std::vector<pid_t>{});
}

INSTANTIATE_TEST_SUITE_P(Outputs, AbandonedOutputRun,
                         testing::Values(AbandonedRun{"RawStream", "file:", "insert.prn", false},
                                         AbandonedRun{"Pdf", "pdf:", "insert.pdf", true},
                                         AbandonedRun{"Png", "png:", "insert.png", true}),
                         CaseName());

// Beyond the file size limit (ulimit -f) the write fails: error 57 under the
// dots, no partial file, the earlier one kept, and no death by SIGXFSZ.
TEST(OutputFile, AWriteThatFailsLeavesNoPartialFile) {
  OutputFolder folder;
  const std::string target = folder.path("insert.prn");
  write(target, "earlier");
  ProgramRun run({"CDINSERT_PRINTER=file:" + target},
                 {"/bin/sh", "-c", "ulimit -f 1 && exec \"$0\"", kProgram});
  ASSERT_TRUE(run.printPlainInsert());
  ASSERT_TRUE(run.terminal.waitUntil(
      [](const PtySession& t) {
        for (int row = 14; row <= 25; ++row)
          if (t.row(row) == kTrapLine) return true;
        return false;
      },
      kTrapLine));
  ASSERT_TRUE(run.terminal.exitsWith(0));
  EXPECT_TRUE(run.terminalRestored());
  EXPECT_TRUE(run.terminal.row(13).starts_with("Working."));
  EXPECT_TRUE(run.toldPrinterFault("file:" + target));
  EXPECT_TRUE(run.terminal.errorOutput().ends_with(": File too large\n"))
      << run.terminal.errorOutput();
  EXPECT_EQ(folder.names(), std::vector<std::string>{"insert.prn"});
  EXPECT_EQ(contents(target), "earlier");
}

// A link another user planted where the output goes is not followed: error
// 57 at the set-up codes, and the file it points at stays as it was.
TEST(OutputFile, ALinkOfAnotherUserIsNotFollowed) {
  OutputFolder folder;
  const std::string victim = folder.path("victim");
  const std::string target = folder.path("insert.prn");
  write(victim, "someone's file");
  ASSERT_EQ(symlink(victim.c_str(), target.c_str()), 0);
  const uid_t other = geteuid() == 0 ? 65534 : geteuid() + 1;
  if (lchown(target.c_str(), other, static_cast<gid_t>(-1)) != 0)
    GTEST_SKIP() << "cannot give a link to another user here";
  ProgramRun run({"CDINSERT_PRINTER=file:" + target});
  ASSERT_TRUE(run.answerQuality("n"));
  ASSERT_TRUE(run.enterTitle("Title"));
  ASSERT_TRUE(run.answerCount("2"));
  ASSERT_TRUE(run.waitForRows(10, {kTrapLine}));
  ASSERT_TRUE(run.terminal.exitsWith(0));
  EXPECT_EQ(run.terminal.errorOutput(), "cdinsert: printer file:" + target +
                                            ": is a symbolic link owned by another user: "
                                            "not followed\n");
  EXPECT_EQ(contents(victim), "someone's file");
}

// A renderer that fails at the end of the job: error 57 under "Working." and
// its dots, the renderer's last line on standard error, exit status 0. A
// copy of cdinsert finds this stand-in renderer beside itself.
TEST(VirtualPrinter, ARendererThatFailsIsAnErrorOfTheRun) {
  OutputFolder folder;
  const std::string program = folder.path("cdinsert");
  std::filesystem::copy_file(kProgram, program);
  const std::string renderer = folder.path("cdinsert-render");
  write(renderer,
        "#!/bin/sh\ncat >/dev/null\necho \"cdinsert-render: cannot write $3\" >&2\nexit 1\n");
  std::filesystem::permissions(renderer, std::filesystem::perms::owner_all);
  const std::string target = folder.path("insert.pdf");
  ProgramRun run({"CDINSERT_PRINTER=pdf:" + target}, {program});
  ASSERT_TRUE(run.printPlainInsert());
  ASSERT_TRUE(run.waitForRows(14, {kTrapLine}));
  ASSERT_TRUE(run.terminal.exitsWith(0));
  EXPECT_TRUE(run.terminalRestored());
  EXPECT_EQ(rowsOf(run.terminal, 13, 17),
            (std::vector<std::string>{workingLine(29), kTrapLine, "", "", ""}));
  EXPECT_EQ(run.terminal.errorOutput(),
            "cdinsert: printer pdf:" + target +
                ": renderer failed (exit status 1): cdinsert-render: cannot write " + target +
                "\n");
}

struct UnwritableOutput {
  const char* name;
  std::string target;  // under the test's folder unless it starts with '/'
  bool directory;      // made as a folder before the run
  std::string reason;
};

void PrintTo(const UnwritableOutput& c, std::ostream* out) {
  *out << c.name;
}

class UnwritablePdf : public testing::TestWithParam<UnwritableOutput> {};

// The real renderer on an output it cannot write: error 57 under "Working."
// and its dots, never the success screen, and one line on standard error
// that names the file and the reason.
TEST_P(UnwritablePdf, IsAnErrorOfTheRun) {
  const UnwritableOutput& c = GetParam();
  OutputFolder folder;
  const std::string target = c.target.starts_with('/') ? c.target : folder.path(c.target);
  if (c.directory) std::filesystem::create_directory(target);
  ProgramRun run({"CDINSERT_PRINTER=pdf:" + target});
  ASSERT_TRUE(run.printPlainInsert());
  ASSERT_TRUE(run.waitForRows(14, {kTrapLine}));
  ASSERT_TRUE(run.terminal.exitsWith(0));
  EXPECT_TRUE(run.terminalRestored());
  EXPECT_EQ(rowsOf(run.terminal, 13, 17),
            (std::vector<std::string>{workingLine(29), kTrapLine, "", "", ""}));
  EXPECT_EQ(run.terminal.errorOutput(), "cdinsert: printer pdf:" + target +
                                            ": renderer failed (exit status 1): cdinsert-render: " +
                                            target + ": " + c.reason + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Outputs, UnwritablePdf,
    testing::Values(UnwritableOutput{"MissingFolder", "missing/insert.pdf", false,
                                     "No such file or directory"},
                    UnwritableOutput{"Directory", "insert.pdf", true, "Is a directory"},
                    UnwritableOutput{"FullDevice", "/dev/full", false, "No space left on device"}),
    CaseName());

}  // namespace
}  // namespace cdinsert::test
