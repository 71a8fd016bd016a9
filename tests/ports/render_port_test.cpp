#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <thread>

#include "ports/descriptor_io.h"
#include "ports/port_fixtures.h"
#include "ports/render_port.h"

namespace cdinsert::ports {
namespace {

using namespace std::chrono_literals;

// A stand-in renderer: records its arguments and process group, copies its
// input to the output file once the input has ended and a moment has passed,
// and talks on both standard output and standard error.
constexpr const char* kCopyingRenderer = R"(#!/bin/sh
printf '%s\n' "$@" > "$3.args"
cut -d' ' -f5 /proc/$$/stat > "$3.pgid"
cat > "$3.part"
sleep 0.2
mv "$3.part" "$3"
echo "to standard output"
echo "to standard error" >&2
)";

// Keeps the test's own standard output and error in a file for a while, to
// show what the renderer would have put on the terminal.
class CapturedOutput {
 public:
  explicit CapturedOutput(const std::string& path)
      : file_(open(path.c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0600)),
        out_(dup(STDOUT_FILENO)),
        err_(dup(STDERR_FILENO)) {
    dup2(file_.get(), STDOUT_FILENO);
    dup2(file_.get(), STDERR_FILENO);
  }
  ~CapturedOutput() { restore(); }
  void restore() {
    if (!out_.valid()) return;
    dup2(out_.get(), STDOUT_FILENO);
    dup2(err_.get(), STDERR_FILENO);
    out_.reset();
    err_.reset();
  }

 private:
  os::UniqueFd file_, out_, err_;
};

// Sends bytes until one is not taken, or `limit` have been; returns the
// status of the last one.
uint8_t sendUntilRefused(PrinterPort& port, size_t limit) {
  uint8_t status = kStatusReady;
  for (size_t sent = 0; sent < limit && status == kStatusReady; ++sent) status = port.sendByte('x');
  return status;
}

class RenderPortTest : public ::testing::Test {
 protected:
  std::string renderer(const std::string& script) {
    const std::string path = dir_.path("render.sh");
    test::writeExecutable(path, script);
    return path;
  }
  void TearDown() override {
    EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1) << "a renderer process was left behind";
  }
  test::ScratchDir dir_;
};

TEST_F(RenderPortTest, FeedsTheRendererEveryByteAndWaitsForItsOutput) {
  const std::pair<RenderFormat, std::string> cases[] = {{RenderFormat::kPdf, "pdf"},
                                                        {RenderFormat::kPng, "png"}};
  const std::string script = renderer(kCopyingRenderer);
  for (const auto& [format, kind] : cases) {
    SCOPED_TRACE(kind);
    const std::string output = dir_.path("insert." + kind);
    const auto before = test::openDescriptors();
    RenderPort port(format, output, script);
    std::string finished;
    {
      CapturedOutput terminal(dir_.path("terminal-" + kind));
      for (const char byte : test::everyByte()) ASSERT_EQ(port.sendByte(byte), kStatusReady);
      EXPECT_EQ(port.endJob(), kStatusReady);
      EXPECT_EQ(test::readFile(output), test::everyByte()) << "written before the job's answer";
      finished = port.finish();
    }
    EXPECT_EQ(finished, "cdinsert: the insert is in " + output +
                            "; print it at actual size (100 %), not \"fit to page\"");
    EXPECT_EQ(test::readFile(output), test::everyByte());
    EXPECT_EQ(test::readFile(output + ".args"),
              "--" + kind + "\n-o\n" + output + "\n--complete-fd\n3\n");
    EXPECT_NE(std::stoi(test::readFile(output + ".pgid")), getpgrp())
        << "the terminal's signals would reach the renderer";
    EXPECT_EQ(test::readFile(dir_.path("terminal-" + kind)), "");
    EXPECT_EQ(test::openDescriptors(), before);
    EXPECT_EQ(port.name(), kind + ":" + output);
  }
}

TEST_F(RenderPortTest, TheDescriptorsItOpensAreNotInherited) {
  RenderPort port(RenderFormat::kPdf, dir_.path("insert.pdf"), renderer(kCopyingRenderer));
  const auto before = test::openDescriptors();
  ASSERT_EQ(port.sendByte('A'), kStatusReady);
  EXPECT_EQ(test::inheritableSince(before), std::set<int>{});
  EXPECT_EQ(port.endJob(), kStatusReady);
}

struct FailedRun {
  const char* name;
  std::string script;
  std::string problem;
};

// The end of the job waits for the renderer: its failure is the job's.
TEST_F(RenderPortTest, AFailedRendererFailsTheEndOfTheJob) {
  const FailedRun cases[] = {
      {"exit status and last line",
       "#!/bin/sh\ncat >/dev/null\necho 'reading' >&2\necho 'cannot draw page 1' >&2\nexit 3\n",
       "renderer failed (exit status 3): cannot draw page 1"},
      {"no message", "#!/bin/sh\ncat >/dev/null\nexit 2\n", "renderer failed (exit status 2)"},
      {"signal", "#!/bin/sh\ncat >/dev/null\nkill -TERM $$\n",
       "renderer failed (killed by signal 15 (Terminated))"},
      {"control bytes", "#!/bin/sh\ncat >/dev/null\nprintf 'bad\\033[2Jline\\n' >&2\nexit 1\n",
       "renderer failed (exit status 1): bad?[2Jline"},
  };
  for (const auto& failed : cases) {
    SCOPED_TRACE(failed.name);
    const std::string output = dir_.path("insert.pdf");
    RenderPort port(RenderFormat::kPdf, output, renderer(failed.script));
    EXPECT_EQ(port.sendByte('A'), kStatusReady);
    EXPECT_EQ(port.endJob(), kStatusIoError);
    EXPECT_EQ(port.failureReason(), failed.problem);
    EXPECT_EQ(port.finish(), "") << "no file to tell of";
  }
}

// The stream goes in pieces: a renderer that has gone refuses the next one.
TEST_F(RenderPortTest, ARendererThatDiesEarlyRefusesTheNextPiece) {
  const std::string output = dir_.path("insert.pdf");
  RenderPort port(RenderFormat::kPdf, output,
                  renderer("#!/bin/sh\necho 'bad stream' >&2\nexit 1\n"));
  EXPECT_EQ(sendUntilRefused(port, 3 * kPieceSize), kStatusIoError);
  EXPECT_EQ(port.failureReason(), "renderer failed (exit status 1): bad stream");
  EXPECT_EQ(port.sendByte('x'), kStatusIoError);
  EXPECT_EQ(port.endJob(), kStatusIoError);
  EXPECT_EQ(port.finish(), "");
}

TEST_F(RenderPortTest, ARendererThatStallsTimesOutAndIsStopped) {
  const std::pair<const char*, std::string> cases[] = {
      {"stops reading", "#!/bin/sh\nexec sleep 30\n"},
      {"never ends", "#!/bin/sh\ncat >/dev/null\nexec sleep 30\n"},
  };
  for (const auto& [name, script] : cases) {
    SCOPED_TRACE(name);
    RenderPort port(RenderFormat::kPng, dir_.path("insert.png"), renderer(script), 100ms);
    uint8_t status = sendUntilRefused(port, 100'000);
    if (status == kStatusReady) status = port.endJob();
    EXPECT_EQ(status, kStatusTimeOut);
    EXPECT_EQ(port.failureReason(), name == std::string("stops reading")
                                        ? "renderer took no byte within 100 ms"
                                        : "renderer did not finish within 100 ms");
    EXPECT_EQ(port.finish(), "");
  }
}

// A run that ends before the job is complete tells the renderer to stop
// before its input ends, so that it never takes the stream for a whole one
// and writes nothing; one that does not listen is killed.
TEST_F(RenderPortTest, ARunThatEndsEarlyStopsTheRenderer) {
  const std::string output = dir_.path("insert.pdf");
  const std::pair<const char*, std::string> cases[] = {
      {"told",
       "#!/bin/sh\ntrap 'echo stopped > \"$3.told\"; exit 1' TERM\n"
       "cat >/dev/null\necho \"input ended\" > \"$3.told\"\n"},
      {"killed", "#!/bin/sh\ntrap '' TERM\nwhile :; do sleep 0.02; done\n"},
  };
  for (const auto& [name, script] : cases) {
    SCOPED_TRACE(name);
    RenderPort port(RenderFormat::kPdf, output, renderer(script));
    ASSERT_EQ(port.sendByte('A'), kStatusReady);
    std::this_thread::sleep_for(100ms);  // the shell sets its trap
    EXPECT_EQ(port.finish(), "");
  }
  EXPECT_EQ(test::readFile(output + ".told"), "stopped\n");
}

struct EndCutShort {
  const char* name;
  std::string script;  // makes "$3.ready" where the wait is to be cut short
  bool byBreak;        // else by the deadline, once the renderer is ready
  uint8_t status;
  std::string output;
};

// A break or the deadline while the port waits for the renderer's exit stops
// the renderer; the answer is then what became of the file, never a mix:
// the new file in place is a job done, the earlier file kept is a job cut
// short.
TEST_F(RenderPortTest, AWaitForTheExitCutShortTellsWhatBecameOfTheFile) {
  const std::string putInPlace = "mv \"$3.part\" \"$3\"\n: > \"$3.ready\"\nexec sleep 30\n";
  const EndCutShort cases[] = {
      {"a break after the file was put in place", "#!/bin/sh\ncat > \"$3.part\"\n" + putInPlace,
       true, kStatusReady, "A"},
      {"a break before", "#!/bin/sh\ncat > /dev/null\n: > \"$3.ready\"\nexec sleep 30\n", true,
       kStatusTimeOut, "earlier"},
      {"the deadline after the file was put in place",
       "#!/bin/sh\nprintf A > \"$3.part\"\n" + putInPlace, false, kStatusReady, "A"},
  };
  for (const auto& end : cases) {
    SCOPED_TRACE(end.name);
    const std::string output = dir_.path("insert.pdf");
    std::ofstream(output) << "earlier";
    std::filesystem::remove(output + ".ready");
    test::PipeInterrupt interrupt;
    RenderPort port(RenderFormat::kPdf, output, renderer(end.script),
                    end.byBreak ? kPortTimeOut : 100ms);
    port.watchBreaks(interrupt);
    ASSERT_EQ(port.sendByte('A'), kStatusReady);
    std::thread ready([&] {
      while (!std::filesystem::exists(output + ".ready")) std::this_thread::sleep_for(5ms);
      if (end.byBreak) interrupt.requestBreak();
    });
    if (!end.byBreak) ready.join();
    EXPECT_EQ(port.endJob(), end.status);
    if (ready.joinable()) ready.join();
    EXPECT_EQ(port.failureReason(), "");
    EXPECT_EQ(port.bytesReached(), end.status == kStatusReady);
    port.finish();
    EXPECT_EQ(test::readFile(output), end.output);
  }
}

// A path that names one of the program's own descriptors is the renderer's
// standard output: the pages go through that descriptor.
TEST_F(RenderPortTest, AnOwnDescriptorIsTheRenderersStandardOutput) {
  int ends[2];
  ASSERT_EQ(pipe2(ends, O_CLOEXEC), 0);
  os::UniqueFd reader(ends[0]), writer(ends[1]);
  const std::string named = "/dev/fd/" + std::to_string(writer.get());
  RenderPort port(RenderFormat::kPdf, named,
                  renderer("#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$0.args\"\ncat\n"));
  ASSERT_EQ(port.sendByte('A'), kStatusReady);
  ASSERT_EQ(port.endJob(), kStatusReady);
  port.finish();
  writer.reset();
  char got[4] = {};
  EXPECT_EQ(read(reader.get(), got, sizeof got), 1);
  EXPECT_STREQ(got, "A");
  EXPECT_EQ(test::readFile(dir_.path("render.sh.args")), "--pdf\n-o\n-\n--complete-fd\n3\n");
}

TEST_F(RenderPortTest, AMissingRendererIsAnIoError) {
  const std::string missing = dir_.path("no-renderer");
  RenderPort port(RenderFormat::kPdf, dir_.path("insert.pdf"), missing);
  EXPECT_EQ(port.sendByte('A'), kStatusIoError);
  EXPECT_EQ(port.failureReason(), "cannot start " + missing + ": No such file or directory");
  EXPECT_EQ(port.endJob(), kStatusIoError);
  EXPECT_EQ(port.finish(), "");
}

}  // namespace
}  // namespace cdinsert::ports
