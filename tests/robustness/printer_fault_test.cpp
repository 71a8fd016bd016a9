#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "support/byte_diff.h"
#include "support/insert_stream.h"
#include "support/program_run.h"

namespace cdinsert::test {
namespace {

using namespace std::chrono_literals;

// A printer that takes a byte and never answers: the port gives up after its
// 20 seconds, and the trap shows the general lines under the dots so far.
TEST(SilentPrinter, TimesOutAfterTwentySeconds) {
  InsertStream expected = expectedInsert("n", "Title", {});
  const size_t silent = expected.bodyRowStart(3);
  ProgramRun run;
  ASSERT_TRUE(run.printIntoSilence(silent));
  ASSERT_TRUE(run.waitForRows(14, {kTrapLine}, 30s));
  auto shown = std::chrono::steady_clock::now();
  std::vector<ReceivedByte> received = run.printer.received();
  // The port's wait began after the byte before was answered.
  EXPECT_GE(shown - received[silent - 1].at, 20s);
  EXPECT_LE(shown - received[silent].at, 23s);

  ASSERT_TRUE(run.terminal.exitsWith(0));
  EXPECT_TRUE(run.terminalRestored());
  EXPECT_EQ(rowsOf(run.terminal, 13, 17),
            (std::vector<std::string>{"Working...", kTrapLine, "", "", ""}));
  EXPECT_TRUE(sameBytes(expected.bytes.substr(0, silent + 1), run.printer.bytes()));
  EXPECT_TRUE(run.toldPrinterFault(run.printer.path()));
}

// A printer emulator whose listener never accepts, while signals keep
// coming (a window being resized): the connection is waited for within the
// first byte's 20 seconds, which no signal restarts.
TEST(UnacceptedPrinter, TimesOutOnceWhateverSignalsArrive) {
  char folder[] = "/tmp/cdinsert-unaccepted-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string path = std::string(folder) + "/emu.sock";
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  const int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(listen(listener, 0), 0);
  // One connection fills the queue of a listener with no backlog.
  const int queued = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_EQ(connect(queued, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

  ProgramRun run({"CDINSERT_PRINTER=unix:" + path});
  ASSERT_TRUE(run.answerQuality("y"));
  ASSERT_TRUE(run.enterTitle("Title"));
  ASSERT_TRUE(run.answerCount("2"));
  const auto asked = std::chrono::steady_clock::now();
  while (run.terminal.row(10) != kTrapLine && std::chrono::steady_clock::now() - asked < 30s) {
    run.terminal.signal(SIGWINCH);
    run.terminal.pump(20ms);
  }
  const auto waited = std::chrono::steady_clock::now() - asked;
  ASSERT_EQ(run.terminal.row(10), kTrapLine) << "still waiting after 30 seconds";
  EXPECT_GE(waited, 19s);
  EXPECT_LE(waited, 25s);
  ASSERT_TRUE(run.terminal.exitsWith(0));
  EXPECT_EQ(run.terminal.errorOutput(),
            "cdinsert: printer unix:" + path + ": no connection within 20 seconds\n");
  close(queued);
  close(listener);
  unlink(path.c_str());
  rmdir(folder);
}

// A file port on a full disk fails with the first byte, the set-up codes: the
// trap's general lines stand under the line count, the dialogue's screen
// above them is whole, and the system's reason goes to standard error.
TEST(FullDisk, FilePortEndsInAnIoError) {
  ProgramRun run({"CDINSERT_PRINTER=file:/dev/full"});
  ASSERT_TRUE(run.answerQuality("y"));
  ASSERT_TRUE(run.enterTitle("Full disk"));
  ASSERT_TRUE(run.answerCount("2"));
  ASSERT_TRUE(run.waitForRows(10, {kTrapLine}));
  ASSERT_TRUE(run.terminal.exitsWith(0));
  EXPECT_TRUE(run.terminalRestored());

  std::vector<std::string> screen = titleHeaderRows();
  screen.insert(screen.end(), {"  Full disk", "", kCountPrompt + " 2", "", kTrapLine});
  screen.resize(25);
  EXPECT_EQ(run.terminal.rows(), screen);
  EXPECT_TRUE(run.toldPrinterFault("/dev/full"));
  const std::string& err = run.terminal.errorOutput();
  EXPECT_TRUE(err.ends_with(std::string(": ") + std::strerror(ENOSPC) + "\n")) << err;
  EXPECT_EQ(run.printer.connections(), 0);
}

}  // namespace
}  // namespace cdinsert::test
