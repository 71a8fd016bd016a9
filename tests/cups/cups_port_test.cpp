// The CUPS port on its own against a private scheduler: the status each
// queue and backend gives, and a break during the watch.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

#include <fstream>
#include <iterator>
#include <thread>

#include "platform/ports/cups_port.h"
#include "support/private_cupsd.h"
#include "support/program_run.h"

namespace cdinsert::platform {
namespace {

using namespace std::chrono_literals;
using test::PrivateCupsd;

// Points this process's libcups at the private scheduler.
void useScheduler(const PrivateCupsd& cupsd) {
  for (const std::string& entry : cupsd.environment()) {
    const auto equals = entry.find('=');
    setenv(entry.substr(0, equals).c_str(), entry.substr(equals + 1).c_str(), 1);
  }
  cupsSetServer(nullptr);
}

// A break that arrives through a pipe, as the terminal's would.
class PipeInterrupt final : public WaitInterrupt {
 public:
  PipeInterrupt() {
    int ends[2];
    EXPECT_EQ(pipe2(ends, O_CLOEXEC | O_NONBLOCK), 0);
    read_ = ends[0];
    write_ = ends[1];
  }
  ~PipeInterrupt() override {
    close(read_);
    close(write_);
  }
  void press() { EXPECT_EQ(write(write_, "\x1c", 1), 1); }
  std::span<const int> wakeFds() const override { return {&read_, 1}; }
  bool breakRequested() override {
    char byte;
    while (read(read_, &byte, 1) == 1) pending_ = true;
    return pending_;
  }

 private:
  int read_ = -1, write_ = -1;
  bool pending_ = false;
};

// Sends the stream and completes the job; the status of its last step.
uint8_t printJob(CupsPort& port, const std::string& stream) {
  for (const char byte : stream) {
    const uint8_t status = port.sendByte(static_cast<uint8_t>(byte));
    if (status != kStatusReady) return status;
  }
  return port.endJob();
}

const std::string kStream = "\x1b@Title\r\n\x0c\r\n";

struct QueueCase {
  const char* name;
  const char* behaviour;  // of the fake backend; "" for no queue at all
  const char* before;     // a command run on the queue before the job, or ""
  uint8_t status;
  const char* told;  // in the port's reason
  bool atFirstByte;  // refused before any byte is collected
};

void PrintTo(const QueueCase& c, std::ostream* out) {
  *out << c.name;
}

class CupsPortStatus : public testing::TestWithParam<QueueCase> {};

TEST_P(CupsPortStatus, AnswersForTheQueueAndItsPrinter) {
  const QueueCase& c = GetParam();
  PrivateCupsd cupsd;
  ASSERT_TRUE(cupsd.ready());
  useScheduler(cupsd);
  if (*c.behaviour) {
    ASSERT_TRUE(cupsd.addQueue("q", c.behaviour));
  }
  if (*c.before) cupsd.client(c.before, {"q"});
  CupsPort port(CupsDocument::kRaw, "q", "", 1500ms);
  const uint8_t first = port.sendByte('\x1b');
  EXPECT_EQ(first, c.atFirstByte ? c.status : kStatusReady);
  const uint8_t status = c.atFirstByte ? first : printJob(port, kStream.substr(1));
  EXPECT_EQ(status, c.status) << port.failureReason();
  EXPECT_NE(port.failureReason().find(c.told), std::string::npos) << port.failureReason();
  if (c.status != kStatusReady) {
    EXPECT_EQ(cupsd.pendingJobs("q"), "") << "job left behind";
  }
  EXPECT_EQ(port.finish(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Queues, CupsPortStatus,
    testing::Values(
        QueueCase{"Taken", "take", "", kStatusReady, "", false},
        QueueCase{"OutOfPaper", "paper", "", kStatusOutOfPaper, "Out of paper", false},
        QueueCase{"OffLinePastTheDeadline", "offline", "", kStatusTimeOut,
                  "The printer is not answering", false},
        QueueCase{"IoError", "ioerror", "", kStatusIoError, "Input/output error", false},
        QueueCase{"BackendStopsTheQueue", "stop", "", kStatusIoError, "The printer stopped", false},
        QueueCase{"StoppedBefore", "take", "cupsdisable", kStatusTimeOut, "is stopped", true},
        QueueCase{"NotAcceptingJobs", "take", "cupsreject", kStatusIoError, "not accepting jobs",
                  true},
        QueueCase{"NoSuchQueue", "", "", kStatusIoError, "there is no CUPS queue q", true}),
    test::CaseName());

TEST(CupsPort, TakenJobReachesTheBackendByteForByte) {
  PrivateCupsd cupsd;
  ASSERT_TRUE(cupsd.ready());
  useScheduler(cupsd);
  ASSERT_TRUE(cupsd.addQueue("q", "take"));
  std::string every;
  for (int byte = 0; byte < 256; ++byte) every.push_back(static_cast<char>(byte));
  CupsPort port(CupsDocument::kRaw, "q", "", 5s);
  ASSERT_EQ(printJob(port, every + kStream), kStatusReady) << port.failureReason();
  std::ifstream file(cupsd.jobFile("q"), std::ios::binary);
  const std::string job((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  EXPECT_EQ(job, every + kStream);
}

TEST(CupsPort, DefaultDestinationIsLookedUpAtTheFirstByte) {
  PrivateCupsd cupsd;
  ASSERT_TRUE(cupsd.ready());
  useScheduler(cupsd);
  ASSERT_TRUE(cupsd.addQueue("q", "take"));
  cupsd.client("lpadmin", {"-d", "q"});
  CupsPort port(CupsDocument::kRaw, "", "", 5s);
  EXPECT_EQ(port.name(), "cups:");
  ASSERT_EQ(printJob(port, kStream), kStatusReady) << port.failureReason();
  EXPECT_EQ(port.name(), "cups:q");
  EXPECT_TRUE(std::ifstream(cupsd.jobFile("q")).good());
}

TEST(CupsPort, NoDefaultDestinationFailsAtTheFirstByte) {
  PrivateCupsd cupsd;
  ASSERT_TRUE(cupsd.ready());
  useScheduler(cupsd);
  CupsPort port(CupsDocument::kRaw, "", "", 5s);
  EXPECT_EQ(port.sendByte('\x1b'), kStatusIoError);
  EXPECT_NE(port.failureReason().find("no default CUPS destination"), std::string::npos)
      << port.failureReason();
}

TEST(CupsPort, SchedulerNotRunningFailsAtTheFirstByte) {
  PrivateCupsd cupsd;
  ASSERT_TRUE(cupsd.ready());
  setenv("CUPS_SERVER", (cupsd.folder() + "/nobody.sock").c_str(), 1);
  cupsSetServer(nullptr);
  CupsPort port(CupsDocument::kRaw, "q", "", 5s);
  EXPECT_EQ(port.sendByte('\x1b'), kStatusIoError);
  EXPECT_NE(port.failureReason().find("cannot be reached"), std::string::npos)
      << port.failureReason();
}

// A scheduler that takes the connection and never answers.
class HungScheduler {
 public:
  explicit HungScheduler(const std::string& path) : fd_(socket(AF_UNIX, SOCK_STREAM, 0)) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    EXPECT_EQ(bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    EXPECT_EQ(listen(fd_, 4), 0);
  }
  ~HungScheduler() { close(fd_); }

 private:
  int fd_;
};

TEST(CupsPort, HungSchedulerAtTheEndOfTheJobIsTheDeadlinePassing) {
  PrivateCupsd cupsd;
  ASSERT_TRUE(cupsd.ready());
  useScheduler(cupsd);
  ASSERT_TRUE(cupsd.addQueue("q", "take"));
  CupsPort port(CupsDocument::kRaw, "q", "", 1500ms);
  ASSERT_EQ(port.sendByte('\x1b'), kStatusReady);
  const std::string hung = cupsd.folder() + "/hung.sock";
  HungScheduler scheduler(hung);
  setenv("CUPS_SERVER", hung.c_str(), 1);
  cupsSetServer(nullptr);
  const auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(port.endJob(), kStatusTimeOut);
  EXPECT_LT(std::chrono::steady_clock::now() - started, 10s);
  EXPECT_NE(port.failureReason().find("did not answer in time"), std::string::npos)
      << port.failureReason();
}

TEST(CupsPort, BreakEndsTheWatchAndLeavesTheJobQueued) {
  PrivateCupsd cupsd;
  ASSERT_TRUE(cupsd.ready());
  useScheduler(cupsd);
  ASSERT_TRUE(cupsd.addQueue("q", "offline"));
  PipeInterrupt interrupt;
  // A deadline far beyond the test's: only the break can end this watch.
  CupsPort port(CupsDocument::kRaw, "q", "", 600s);
  port.watchBreaks(interrupt);
  std::thread presser([&] {
    std::this_thread::sleep_for(500ms);
    interrupt.press();
  });
  const auto started = std::chrono::steady_clock::now();
  const uint8_t status = printJob(port, kStream);
  presser.join();
  EXPECT_LT(std::chrono::steady_clock::now() - started, 10s);
  EXPECT_EQ(status, kStatusTimeOut);
  EXPECT_NE(cupsd.pendingJobs("q"), "") << "the job was cancelled";
  EXPECT_EQ(port.failureReason(), "job 1 on queue q left queued after the break");
  EXPECT_EQ(port.finish(), "");
}

}  // namespace
}  // namespace cdinsert::platform
