#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "support/insert_stream.h"
#include "support/program_run.h"

namespace cdinsert::test {
namespace {

using namespace std::chrono_literals;

// The set-up codes are the first bytes: the trap stands under the count.
testing::AssertionResult failAtTheSetUp(ProgramRun& run) {
  testing::AssertionResult ok = run.answerQuality("y");
  if (ok) ok = run.enterTitle("Title");
  if (ok) ok = run.answerCount("2");
  if (ok) ok = run.waitForRows(10, {kTrapLine});
  return ok ? run.terminal.exitsWith(0) : ok;
}

// What stands at the device path besides the user's notes.
enum class Fifo { kNone, kUnread, kRead };

struct NoPrinter {
  const char* name;
  std::string device;
  std::string reason;
  Fifo fifo = Fifo::kNone;
};

void PrintTo(const NoPrinter& c, std::ostream* out) {
  *out << c.name;
}

class DevicePath : public testing::TestWithParam<NoPrinter> {};

// A user's file and a FIFO, one of each for each test process.
const std::string kNotes = std::filesystem::temp_directory_path() /
                           ("cdinsert-device-path-notes-" + std::to_string(getpid()));
const std::string kFifo = std::filesystem::temp_directory_path() /
                          ("cdinsert-device-path-fifo-" + std::to_string(getpid()));

// A device path that is no printer is refused with error 57 before a byte
// reaches it: a user's file keeps its contents, the terminal shows no stream,
// a FIFO's reader gets nothing, and one without a reader is told as a FIFO,
// not as an absent printer.
TEST_P(DevicePath, ThatIsNoPrinterIsRefused) {
  const NoPrinter& c = GetParam();
  std::ofstream(kNotes) << "keep me";
  std::filesystem::remove(kFifo);
  if (c.fifo != Fifo::kNone) {
    ASSERT_EQ(mkfifo(kFifo.c_str(), 0600), 0);
  }
  const int reader =
      c.fifo == Fifo::kRead ? open(kFifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC) : -1;
  ProgramRun run({"CDINSERT_PRINTER=" + c.device});
  ASSERT_TRUE(failAtTheSetUp(run));
  EXPECT_TRUE(run.terminalRestored());
  EXPECT_EQ(run.terminal.errorOutput(), "cdinsert: printer " + c.device + ": " + c.reason + "\n");
  std::ifstream in(kNotes);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "keep me");
  if (reader >= 0) {
    char byte;
    EXPECT_LE(read(reader, &byte, 1), 0) << "a byte reached the FIFO";
    close(reader);
  }
  std::filesystem::remove(kNotes);
  std::filesystem::remove(kFifo);
}

INSTANTIATE_TEST_SUITE_P(
    Ports, DevicePath,
    testing::Values(NoPrinter{"RegularFile", kNotes,
                              "is a regular file: use file:PATH to write the stream to a file"},
                    NoPrinter{"Terminal", "/dev/tty", "is a terminal"},
                    NoPrinter{"UnreadFifo", kFifo,
                              "is a FIFO: use file:PATH to write the stream to it", Fifo::kUnread},
                    NoPrinter{"ReadFifo", kFifo,
                              "is a FIFO: use file:PATH to write the stream to it", Fifo::kRead}),
    CaseName());

// With no printer set and neither default device there, the run ends at the
// set-up codes with the time-out error at once, as an absent printer does.
TEST(DefaultPrinter, MissingEndsTheRunAtTheSetUpCodes) {
  for (const char* device : {"/dev/usb/lp0", "/dev/lp0"})
    if (std::filesystem::exists(device)) GTEST_SKIP() << device << " exists here";
  ProgramRun run({"CDINSERT_PRINTER="});
  ASSERT_TRUE(failAtTheSetUp(run));
  EXPECT_EQ(rowsOf(run.terminal, 10, 13), (std::vector<std::string>{kTrapLine, "", "", ""}));
  EXPECT_EQ(run.terminal.errorOutput(),
            "cdinsert: printer default: no printer at /dev/usb/lp0 or /dev/lp0; to print anyway, "
            "use the virtual printer (CDINSERT_PRINTER=pdf:insert.pdf for the dialogue, "
            "-o insert.pdf on the command line) or a CUPS queue (cdinsert --printers)\n");
}

// Control bytes in the printer's name never reach the terminal raw: the
// line after the run shows them as '?', on one line.
TEST(PrinterName, ReachesStandardErrorWithoutControlBytes) {
  ProgramRun run({"CDINSERT_PRINTER=/nowhere/\x1b[2J\nlp0"});
  ASSERT_TRUE(failAtTheSetUp(run));
  EXPECT_EQ(run.terminal.errorOutput(),
            "cdinsert: printer /nowhere/?[2J?lp0: no printer at /nowhere/?[2J?lp0\n");
}

// Ctrl-\ while the printer holds a byte: the run ends at once, as after any
// break, with no message, instead of after the printer's 20 seconds.
TEST(StalledPrinter, CtrlBackslashEndsTheRunAtOnce) {
  InsertStream expected = expectedInsert("n", "Title", {});
  const size_t silent = expected.bodyRowStart(3);
  ProgramRun run;
  ASSERT_TRUE(run.printIntoSilence(silent));
  ASSERT_TRUE(run.terminal.waitForText(13, "Working..."));
  run.terminal.type("\x1c");
  EXPECT_TRUE(run.endsCleanly());
  EXPECT_EQ(rowsOf(run.terminal, 13, 14), (std::vector<std::string>{"Working...", ""}));
  EXPECT_EQ(run.printer.bytes(), expected.bytes.substr(0, silent + 1));
}

}  // namespace
}  // namespace cdinsert::test
