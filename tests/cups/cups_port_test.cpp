// The CUPS port on its own against a private scheduler: the status each
// queue and backend gives, and a break during the watch.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include <fstream>
#include <iterator>
#include <thread>

#include "cups/cups_port.h"
#include "render/png_image.h"
#include "support/captured_run.h"
#include "support/private_cupsd.h"
#include "support/program_run.h"

namespace cdinsert::cups {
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

// The state of job `id` as the scheduler tells it.
ipp_jstate_t jobState(int id) {
  ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
               queueUri("q").c_str());
  ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", id);
  IppPtr response(cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/"));
  return static_cast<ipp_jstate_t>(ippNumber(response.get(), "job-state", 0));
}

// What the printer of queue q shows, as the scheduler tells it.
std::vector<std::string> printerReasons() {
  ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
               queueUri("q").c_str());
  IppPtr response(cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/"));
  return ippTexts(response.get(), "printer-state-reasons");
}

// What happens to queue q before the job.
enum class Before { kNothing, kDisabled, kRejecting, kPaperOutOnAnEarlierJob };

testing::AssertionResult prepare(const PrivateCupsd& cupsd, Before before) {
  switch (before) {
    case Before::kNothing:
      return testing::AssertionSuccess();
    case Before::kDisabled:
      cupsd.client("cupsdisable", {"q"});
      return testing::AssertionSuccess();
    case Before::kRejecting:
      cupsd.client("cupsreject", {"q"});
      return testing::AssertionSuccess();
    case Before::kPaperOutOnAnEarlierJob:
      break;
  }
  // The earlier job stays on the printer, which shows the paper out.
  cupsd.client("lp", {"-d", "q", cupsd.folder() + "/cupsd.conf"});
  const auto deadline = std::chrono::steady_clock::now() + 5s;
  while (std::chrono::steady_clock::now() < deadline) {
    const auto reasons = printerReasons();
    if (std::find(reasons.begin(), reasons.end(), "media-empty-error") != reasons.end())
      return testing::AssertionSuccess();
    std::this_thread::sleep_for(20ms);
  }
  return testing::AssertionFailure() << "the earlier job did not find the paper out";
}

struct QueueCase {
  const char* name;
  const char* behaviour;  // of the fake backend; "" for no queue at all
  Before before;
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
  ASSERT_TRUE(prepare(cupsd, c.before));
  const std::string earlierJobs = cupsd.pendingJobs("q");
  CupsPort port(ports::CupsDocument::kRaw, "q", "", paper::kA4, 1500ms);
  const uint8_t first = port.sendByte('\x1b');
  EXPECT_EQ(first, c.atFirstByte ? c.status : kStatusReady);
  const uint8_t status = c.atFirstByte ? first : printJob(port, kStream.substr(1));
  EXPECT_EQ(status, c.status) << port.failureReason();
  EXPECT_NE(port.failureReason().find(c.told), std::string::npos) << port.failureReason();
  if (c.status != kStatusReady) {
    EXPECT_EQ(cupsd.pendingJobs("q"), earlierJobs) << "job left behind";
  }
  // Only a job that ended well says what became of it.
  EXPECT_EQ(port.finish(), c.status == kStatusReady ? "cdinsert: job 1 on q: printed" : "");
}

INSTANTIATE_TEST_SUITE_P(
    Queues, CupsPortStatus,
    testing::Values(QueueCase{"Taken", "take", Before::kNothing, kStatusReady, "", false},
                    QueueCase{"OutOfPaper", "paper", Before::kNothing, kStatusOutOfPaper,
                              "Out of paper", false},
                    // A printer out of paper before the job, which never takes it.
                    QueueCase{"OutOfPaperBefore", "paper", Before::kPaperOutOnAnEarlierJob,
                              kStatusOutOfPaper, "job 2 on queue q: Out of paper", false},
                    QueueCase{"OffLinePastTheDeadline", "offline", Before::kNothing, kStatusTimeOut,
                              "The printer is not answering", false},
                    QueueCase{"IoError", "ioerror", Before::kNothing, kStatusIoError,
                              "Input/output error", false},
                    QueueCase{"BackendStopsTheQueue", "stop", Before::kNothing, kStatusIoError,
                              "The printer stopped", false},
                    QueueCase{"StoppedBefore", "take", Before::kDisabled, kStatusTimeOut,
                              "is stopped", true},
                    QueueCase{"NotAcceptingJobs", "take", Before::kRejecting, kStatusIoError,
                              "not accepting jobs", true},
                    QueueCase{"NoSuchQueue", "", Before::kNothing, kStatusIoError,
                              "there is no CUPS queue q", true}),
    test::CaseName());

struct RefusalCase {
  const char* name;
  std::vector<std::vector<std::string>> commands;  // run on queue q before the job
  uint8_t status;
  const char* reason;
};

void PrintTo(const RefusalCase& c, std::ostream* out) {
  *out << c.name;
}

class CupsPortRefusal : public testing::TestWithParam<RefusalCase> {};

// A queue that takes no job is refused at the first byte with what is wrong
// and what the queue says, never a bare "none".
TEST_P(CupsPortRefusal, SaysWhatIsWrongWithTheQueue) {
  const RefusalCase& c = GetParam();
  PrivateCupsd cupsd;
  ASSERT_TRUE(cupsd.ready());
  useScheduler(cupsd);
  ASSERT_TRUE(cupsd.addQueue("q", "take"));
  for (const auto& command : c.commands) {
    const std::vector<std::string> args(command.begin() + 1, command.end());
    ASSERT_EQ(cupsd.client(command.front(), args).status, 0) << command.front();
  }
  CupsPort port(ports::CupsDocument::kRaw, "q", "", paper::kA4, 5s);
  EXPECT_EQ(port.sendByte('\x1b'), c.status);
  EXPECT_EQ(port.failureReason(), c.reason);
}

INSTANTIATE_TEST_SUITE_P(
    Queues, CupsPortRefusal,
    testing::Values(
        RefusalCase{"Rejecting",
                    {{"cupsreject", "q"}},
                    kStatusIoError,
                    "queue q is not accepting jobs: Rejecting Jobs (cupsaccept q lets it print)"},
        RefusalCase{"RejectingWithAMessage",
                    {{"cupsreject", "-r", "Out for service", "q"}},
                    kStatusIoError,
                    "queue q is not accepting jobs: Out for service (cupsaccept q lets it print)"},
        RefusalCase{"Disabled",
                    {{"cupsdisable", "q"}},
                    kStatusTimeOut,
                    "queue q is stopped: Paused (cupsenable q lets it print)"},
        // Made without -E, so it says nothing of itself.
        RefusalCase{"NeverEnabled",
                    {{"lpadmin", "-x", "q"}, {"lpadmin", "-p", "q", "-v", "fake:/take"}},
                    kStatusIoError,
                    "queue q is stopped and not accepting jobs (cupsenable q and cupsaccept q "
                    "let it print)"}),
    test::CaseName());

TEST(CupsPort, TakenJobReachesTheBackendByteForByte) {
  PrivateCupsd cupsd;
  ASSERT_TRUE(cupsd.ready());
  useScheduler(cupsd);
  ASSERT_TRUE(cupsd.addQueue("q", "take"));
  std::string every;
  for (int byte = 0; byte < 256; ++byte) every.push_back(static_cast<char>(byte));
  CupsPort port(ports::CupsDocument::kRaw, "q", "", paper::kA4, 5s);
  ASSERT_EQ(printJob(port, every + kStream), kStatusReady) << port.failureReason();
  std::ifstream file(cupsd.jobFile("q"), std::ios::binary);
  const std::string job((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  EXPECT_EQ(job, every + kStream);
}

// The paper the port is told is the page the renderer draws and the media
// the queue is asked for, whatever the locale would say (here A4), and the
// page the queue's filters hand the backend.
TEST(CupsPort, PdfJobIsOnThePaperThePortIsTold) {
  PrivateCupsd cupsd;
  ASSERT_TRUE(cupsd.ready());
  useScheduler(cupsd);
  setenv("LC_ALL", "C", 1);
  ASSERT_TRUE(cupsd.addQueue("p", "take", test::QueueDriver::kPdf));
  CupsPort port(ports::CupsDocument::kPdf, "p", CDINSERT_RENDER, paper::kLetter, 5s);
  ASSERT_EQ(printJob(port, kStream), kStatusReady) << port.failureReason();
  EXPECT_NE((" " + cupsd.jobOptions("p")).find(" media=na_letter_8.5x11in"), std::string::npos)
      << cupsd.jobOptions("p");
  // At 72 dpi a pixel is a point.
  const std::string png = cupsd.folder() + "/page";
  const test::CapturedRun raster = test::runWithoutTerminal(
      {PDFTOPPM_PROGRAM, "-r", "72", "-gray", "-png", "-singlefile", cupsd.jobFile("p"), png});
  ASSERT_TRUE(raster.status && *raster.status == 0) << raster.err;
  const test::PngImage image(png + ".png");
  EXPECT_EQ(image.width(), 612);
  EXPECT_EQ(image.height(), 792);
}

TEST(CupsPort, DefaultDestinationIsLookedUpAtTheFirstByte) {
  PrivateCupsd cupsd;
  ASSERT_TRUE(cupsd.ready());
  useScheduler(cupsd);
  ASSERT_TRUE(cupsd.addQueue("q", "take"));
  cupsd.client("lpadmin", {"-d", "q"});
  CupsPort port(ports::CupsDocument::kRaw, "", "", paper::kA4, 5s);
  EXPECT_EQ(port.name(), "cups:");
  ASSERT_EQ(printJob(port, kStream), kStatusReady) << port.failureReason();
  EXPECT_EQ(port.name(), "cups:q");
  EXPECT_TRUE(std::ifstream(cupsd.jobFile("q")).good());
}

TEST(CupsPort, NoDefaultDestinationFailsAtTheFirstByte) {
  PrivateCupsd cupsd;
  ASSERT_TRUE(cupsd.ready());
  useScheduler(cupsd);
  CupsPort port(ports::CupsDocument::kRaw, "", "", paper::kA4, 5s);
  EXPECT_EQ(port.sendByte('\x1b'), kStatusIoError);
  EXPECT_NE(port.failureReason().find("no default CUPS destination"), std::string::npos)
      << port.failureReason();
}

TEST(CupsPort, SchedulerNotRunningFailsAtTheFirstByte) {
  PrivateCupsd cupsd;
  ASSERT_TRUE(cupsd.ready());
  setenv("CUPS_SERVER", (cupsd.folder() + "/nobody.sock").c_str(), 1);
  cupsSetServer(nullptr);
  CupsPort port(ports::CupsDocument::kRaw, "q", "", paper::kA4, 5s);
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

TEST(CupsPort, HungSchedulerAtTheEndOfTheJobIsATimeOut) {
  PrivateCupsd cupsd;
  ASSERT_TRUE(cupsd.ready());
  useScheduler(cupsd);
  ASSERT_TRUE(cupsd.addQueue("q", "take"));
  CupsPort port(ports::CupsDocument::kRaw, "q", "", paper::kA4, 600s, 1500ms);
  ASSERT_EQ(port.sendByte('\x1b'), kStatusReady);
  const std::string hung = cupsd.folder() + "/hung.sock";
  HungScheduler scheduler(hung);
  setenv("CUPS_SERVER", hung.c_str(), 1);
  cupsSetServer(nullptr);
  const auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(port.endJob(), kStatusTimeOut);
  EXPECT_LT(std::chrono::steady_clock::now() - started, 10s);
  EXPECT_NE(port.failureReason().find("did not answer within 1500 ms"), std::string::npos)
      << port.failureReason();
}

// Looking for the default destination on a scheduler that never answers:
// the reason is the scheduler's silence, not a missing destination.
TEST(CupsPort, HungSchedulerAtTheDefaultDestinationSaysSo) {
  PrivateCupsd cupsd;
  ASSERT_TRUE(cupsd.ready());
  const std::string hung = cupsd.folder() + "/hung.sock";
  HungScheduler scheduler(hung);
  setenv("CUPS_SERVER", hung.c_str(), 1);
  cupsSetServer(nullptr);
  CupsPort port(ports::CupsDocument::kRaw, "", "", paper::kA4, 600s, 1500ms);
  EXPECT_EQ(port.sendByte('\x1b'), kStatusIoError);
  EXPECT_NE(port.failureReason().find("did not answer within 1500 ms"), std::string::npos)
      << port.failureReason();
}

TEST(CupsPort, BreakEndsTheWatchAndLeavesTheJobQueued) {
  PrivateCupsd cupsd;
  ASSERT_TRUE(cupsd.ready());
  useScheduler(cupsd);
  ASSERT_TRUE(cupsd.addQueue("q", "offline"));
  PipeInterrupt interrupt;
  // A deadline far beyond the test's: only the break can end this watch.
  CupsPort port(ports::CupsDocument::kRaw, "q", "", paper::kA4, 600s);
  port.watchBreaks(interrupt);
  std::thread presser([&] {
    EXPECT_TRUE(cupsd.waitUntilPrinting("q"));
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

// What the test does once the port waits on the stalled upload.
enum class Stall {
  kBreak,        // asks for a break and lets the scheduler go on at once (to take the cancel)
  kResumeLater,  // lets the port's time-out pass, and the scheduler go on after it
  kNeverResume,  // leaves the scheduler stopped
};

// Stops the scheduler as soon as it has made the job, so that the upload of
// the document stalls; then does what its Stall says.
class StalledUpload final : public WaitInterrupt {
 public:
  StalledUpload(const PrivateCupsd& cupsd, Stall stall) : cupsd_(cupsd), stall_(stall) {}
  ~StalledUpload() override {
    if (resumer_.joinable()) resumer_.join();
    cupsd_.resume();
  }
  std::span<const int> wakeFds() const override { return {}; }
  bool breakRequested() override {
    if (!stopped_) {
      if (cupsd_.errorLog().find("[Job 1] Queued on") == std::string::npos) return false;
      cupsd_.pause();
      stopped_ = true;
      if (stall_ == Stall::kResumeLater) {
        resumer_ = std::thread([this] {
          std::this_thread::sleep_for(kAfterTheTimeOut);
          cupsd_.resume();
        });
      }
      return false;
    }
    if (stall_ == Stall::kBreak && !pending_) {
      cupsd_.resume();
      pending_ = true;
    }
    return pending_;
  }
  bool stopped() const { return stopped_; }

  // The port time-out; the watch deadline is far beyond the test's.
  static constexpr auto kTimeOut = 2000ms;
  static constexpr auto kWatchDeadline = 600s;
  // Later than the time-out of the piece that stalls, which starts once
  // libcups has waited its second for the stopped scheduler's "100
  // Continue"; well before the end of the cancel's own time-out after it.
  static constexpr auto kAfterTheTimeOut = 3500ms;

 private:
  const PrivateCupsd& cupsd_;
  Stall stall_;
  bool stopped_ = false;
  bool pending_ = false;
  std::thread resumer_;
};

struct UploadCase {
  const char* name;
  Stall stall;
  const char* told;
  ipp_jstate_t state;  // of the job, with the scheduler going again
};

void PrintTo(const UploadCase& c, std::ostream* out) {
  *out << c.name;
}

class CupsPortUpload : public testing::TestWithParam<UploadCase> {};

// A job cut short while its document goes is incomplete: it is cancelled,
// and the reason names it. However long the watch deadline, a scheduler that
// stops taking the document ends the job within the port time-out; one that
// does not answer the cancel either leaves a job without its document,
// which never prints, and the reason names it.
TEST_P(CupsPortUpload, CutShortCancelsTheJob) {
  const UploadCase& c = GetParam();
  PrivateCupsd cupsd;
  ASSERT_TRUE(cupsd.ready());
  useScheduler(cupsd);
  ASSERT_TRUE(cupsd.addQueue("q", "take"));
  // Far more than the socket between us and the scheduler holds.
  const std::string document(8 << 20, 'x');
  StalledUpload upload(cupsd, c.stall);
  CupsPort port(ports::CupsDocument::kRaw, "q", "", paper::kA4, StalledUpload::kWatchDeadline,
                StalledUpload::kTimeOut);
  port.watchBreaks(upload);
  EXPECT_EQ(printJob(port, document), kStatusTimeOut);
  ASSERT_TRUE(upload.stopped()) << "the job was never made";
  EXPECT_NE(port.failureReason().find(c.told), std::string::npos) << port.failureReason();
  cupsd.resume();
  EXPECT_EQ(jobState(1), c.state) << cupsd.errorLog();
  EXPECT_FALSE(std::ifstream(cupsd.jobFile("q")).good()) << "the job printed";
  EXPECT_EQ(port.finish(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Uploads, CupsPortUpload,
    testing::Values(
        UploadCase{"Break", Stall::kBreak,
                   "job 1 on queue q: a break came before it was sent whole; the job was "
                   "cancelled",
                   IPP_JSTATE_CANCELED},
        UploadCase{"SchedulerBackAfterTheTimeOut", Stall::kResumeLater,
                   "did not answer within 2 seconds; job 1: the job was cancelled",
                   IPP_JSTATE_CANCELED},
        UploadCase{"SchedulerNeverBack", Stall::kNeverResume,
                   "did not answer within 2 seconds; job 1: cancelling it failed: the CUPS "
                   "scheduler at",
                   IPP_JSTATE_HELD}),
    test::CaseName());

}  // namespace
}  // namespace cdinsert::cups
