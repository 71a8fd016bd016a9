// The whole program printing through a private CUPS scheduler.
#include <sys/wait.h>
#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "render/png_image.h"
#include "support/byte_diff.h"
#include "support/captured_run.h"
#include "support/insert_stream.h"
#include "support/private_cupsd.h"
#include "support/program_run.h"

namespace cdinsert::test {
namespace {

using namespace std::chrono_literals;

const std::string kOutOfPaper = "error 27 - Out of Paper... Is the printer ready?";
const std::vector<std::string> kCoverLines = {"First line", "Second"};

std::string readWhole(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

std::vector<std::string> withCupsd(const PrivateCupsd& cupsd, std::vector<std::string> env) {
  for (const std::string& entry : cupsd.environment()) env.push_back(entry);
  return env;
}

// The typical answers: NLQ, a title, two cover lines; then the closing
// screen, and the run's end. A CUPS job says on standard error what became
// of it (`told`); a file says where it is.
testing::AssertionResult printTypicalInsert(ProgramRun& run, const char* told = nullptr) {
  for (auto step : {run.answerQuality("y"), run.enterTitle("Hello World"), run.answerCount("2"),
                    run.enterCoverLine(1, kCoverLines[0]), run.enterCoverLine(2, kCoverLines[1])})
    if (!step) return step;
  if (auto closing = run.terminal.waitForText(15, kFoldHint); !closing) return closing;
  if (auto exited = run.terminal.exitsWith(0); !exited || !told) return exited;
  if (auto restored = run.terminalRestored(); !restored) return restored;
  if (run.terminal.errorOutput() == told) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "stderr: " << run.terminal.errorOutput();
}

TEST(CupsRun, RawJobHoldsExactlyTheBytesTheFilePortWrites) {
  PrivateCupsd cupsd;
  ASSERT_TRUE(cupsd.ready());
  ASSERT_TRUE(cupsd.addQueue("q", "take"));
  const std::string file = cupsd.folder() + "/insert.prn";
  {
    ProgramRun run({"CDINSERT_PRINTER=file:" + file});
    ASSERT_TRUE(printTypicalInsert(run));
  }
  ProgramRun run(withCupsd(cupsd, {"CDINSERT_PRINTER=cups:q"}));
  ASSERT_TRUE(printTypicalInsert(run, "cdinsert: job 1 on q: printed\n"));
  const std::string written = readWhole(file);
  EXPECT_TRUE(sameBytes(expectedInsert("y", "Hello World", kCoverLines).bytes, written));
  EXPECT_TRUE(sameBytes(written, readWhole(cupsd.jobFile("q"))));
}

TEST(CupsRun, EmptyQueueMeansTheUsersDefaultDestination) {
  PrivateCupsd cupsd;
  ASSERT_TRUE(cupsd.ready());
  ASSERT_TRUE(cupsd.addQueue("q", "take"));
  ASSERT_TRUE(cupsd.addQueue("mine", "take"));
  cupsd.client("lpadmin", {"-d", "q"});
  ProgramRun run(withCupsd(cupsd, {"CDINSERT_PRINTER=cups:", "PRINTER=mine"}));
  ASSERT_TRUE(printTypicalInsert(run, "cdinsert: job 1 on mine: printed\n"));
  EXPECT_TRUE(sameBytes(expectedInsert("y", "Hello World", kCoverLines).bytes,
                        readWhole(cupsd.jobFile("mine"))));
}

// The set-up codes are taken at the count question; the job is not
// complete, so a break at the first cover line leaves CUPS without a job.
TEST(CupsRun, RunEndedBeforeTheJobIsCompleteSendsNothing) {
  PrivateCupsd cupsd;
  ASSERT_TRUE(cupsd.ready());
  ASSERT_TRUE(cupsd.addQueue("q", "take"));
  ProgramRun run(withCupsd(cupsd, {"CDINSERT_PRINTER=cups:q"}));
  ASSERT_TRUE(run.answerQuality("y"));
  ASSERT_TRUE(run.enterTitle("Title"));
  ASSERT_TRUE(run.answerCount("2"));
  ASSERT_TRUE(run.waitForCoverLine(1));
  run.terminal.type("\x1c");
  ASSERT_TRUE(run.endsCleanly());
  EXPECT_EQ(cupsd.client("lpstat", {"-W", "all", "-o", "q"}).out, "");
  EXPECT_NE(cupsd.accessLog().find("Get-Printer-Attributes"), std::string::npos)
      << "the queue was not asked for at the first byte";
}

struct JobFault {
  const char* name;
  const char* behaviour;
  std::string message;  // the trap's message line, if it has one for the number
  const char* told;     // CUPS's printer-state-message, in the stderr line
};

void PrintTo(const JobFault& c, std::ostream* out) {
  *out << c.name;
}

class CupsJobFault : public testing::TestWithParam<JobFault> {};

// With no cover line, "Working." stands on row 13; the job fails once the
// whole insert has gone, so the trap follows every dot.
TEST_P(CupsJobFault, ShowsTheTrapCancelsTheJobAndNamesQueueAndMessage) {
  const JobFault& f = GetParam();
  PrivateCupsd cupsd;
  ASSERT_TRUE(cupsd.ready());
  ASSERT_TRUE(cupsd.addQueue("q", f.behaviour));
  // The off-line printer stalls past this watch deadline.
  ProgramRun run(withCupsd(cupsd, {"CDINSERT_PRINTER=cups:q", "CDINSERT_CUPS_DEADLINE=1.5"}));
  ASSERT_TRUE(run.printPlainInsert());
  ASSERT_TRUE(run.terminal.waitForText(14, kTrapLine));
  ASSERT_TRUE(run.terminal.exitsWith(0));
  EXPECT_TRUE(run.terminalRestored());
  EXPECT_EQ(rowsOf(run.terminal, 13, 18),
            (std::vector<std::string>{workingLine(29), kTrapLine, "", f.message, "", ""}));
  EXPECT_TRUE(run.toldPrinterFault("cups:q"));
  const std::string& err = run.terminal.errorOutput();
  for (const char* part : {"job 1 on queue q: ", f.told, "the job was cancelled"})
    EXPECT_NE(err.find(part), std::string::npos) << part << " in " << err;
  EXPECT_EQ(cupsd.pendingJobs("q"), "");
}

INSTANTIATE_TEST_SUITE_P(
    Faults, CupsJobFault,
    testing::Values(JobFault{"OutOfPaper", "paper", kOutOfPaper, "Out of paper"},
                    JobFault{"OffLine", "offline", "", "The printer is not answering"},
                    JobFault{"IoError", "ioerror", "", "Input/output error"},
                    JobFault{"StoppedQueue", "stop", "", "The printer stopped"}),
    CaseName());

// The off-line printer would hold the watch for its whole minute; Ctrl-Break
// ends it at once, and the job stays queued for the printer to take later.
TEST(CupsRun, BreakDuringTheWatchEndsTheRunAndLeavesTheJobQueued) {
  PrivateCupsd cupsd;
  ASSERT_TRUE(cupsd.ready());
  ASSERT_TRUE(cupsd.addQueue("q", "offline"));
  ProgramRun run(withCupsd(cupsd, {"CDINSERT_PRINTER=cups:q"}));
  ASSERT_TRUE(run.printPlainInsert());
  ASSERT_TRUE(run.waitForWorking(13, 29));
  ASSERT_TRUE(cupsd.waitUntilPrinting("q"));
  run.terminal.type("\x1c");
  ASSERT_TRUE(run.terminal.exitsWith(0, 5s));
  EXPECT_TRUE(run.terminalRestored());
  EXPECT_EQ(run.terminal.errorOutput(),
            "cdinsert: printer cups:q: job 1 on queue q left queued after the break\n");
  EXPECT_NE(cupsd.pendingJobs("q"), "");
}

// The command line's break is a signal: it ends the watch as Ctrl-Break
// does, and the line after the run says the job stays queued.
TEST(CupsRun, SignalDuringTheWatchOfACommandLineJobSaysTheJobStaysQueued) {
  PrivateCupsd cupsd;
  ASSERT_TRUE(cupsd.ready());
  ASSERT_TRUE(cupsd.addQueue("q", "offline"));
  PtySession s(programOptions(withCupsd(cupsd, {}), {"--title", "Title", "--printer", "cups:q"}));
  // Nothing reaches the terminal: look at the queue until the job is printing.
  ASSERT_TRUE(cupsd.waitUntilPrinting("q"));
  s.signal(SIGINT);
  ASSERT_TRUE(s.exitsWith(128 + SIGINT, 2s));
  EXPECT_EQ(s.errorOutput(),
            "cdinsert: ended by SIGINT before the job was done; 1 of 1 insert sent\n"
            "cdinsert: printer cups:q: job 1 on queue q left queued after the break\n");
  EXPECT_NE(cupsd.pendingJobs("q"), "");
}

// A job that failed is cancelled: the closing count says none of it was
// sent, however whole it reached the scheduler.
TEST(CupsRun, ACommandLineJobCancelledAfterItsDeadlineCountsNothingSent) {
  PrivateCupsd cupsd;
  ASSERT_TRUE(cupsd.ready());
  ASSERT_TRUE(cupsd.addQueue("q", "offline"));
  const CapturedRun run = runWithoutTerminal({kProgram, "--title", "Title", "--printer", "cups:q"},
                                             withCupsd(cupsd, {"CDINSERT_CUPS_DEADLINE=1"}));
  ASSERT_TRUE(run.status && WIFEXITED(*run.status)) << describeStatus(run.status);
  EXPECT_EQ(WEXITSTATUS(*run.status), 3) << run.err;
  EXPECT_NE(run.err.find("the job was cancelled\n"), std::string::npos) << run.err;
  EXPECT_TRUE(run.err.ends_with("cdinsert: 0 of 1 insert sent before the failure\n")) << run.err;
  EXPECT_EQ(cupsd.pendingJobs("q"), "");
}

// The watch deadline is one insert's: a job of several, which a dot-matrix
// printer takes an insert at a time, has it for each of them.
TEST(CupsRun, ACommandLineJobOfSeveralInsertsHasTheDeadlineForEach) {
  PrivateCupsd cupsd;
  ASSERT_TRUE(cupsd.ready());
  ASSERT_TRUE(cupsd.addQueue("q", "slow"));
  const std::string csv = cupsd.folder() + "/four.csv";
  std::ofstream(csv) << "1\n2\n3\n4\n";
  // The backend takes two seconds: more than one insert's deadline, less than four.
  const CapturedRun run = runWithoutTerminal({kProgram, "--from", csv, "--printer", "cups:q"},
                                             withCupsd(cupsd, {"CDINSERT_CUPS_DEADLINE=1"}));
  ASSERT_TRUE(run.status && WIFEXITED(*run.status) && WEXITSTATUS(*run.status) == 0)
      << describeStatus(run.status) << "\n"
      << run.err;
  EXPECT_EQ(run.err, "cdinsert: job 1 on q: 4 inserts printed\n");
  const std::string job = readWhole(cupsd.jobFile("q"));
  EXPECT_EQ(std::count(job.begin(), job.end(), '\f'), 4);
  // Looked at every 200 ms or so all the while, not as fast as the scheduler answers.
  const std::string log = cupsd.accessLog();
  std::size_t looks = 0;
  for (std::size_t at = 0; (at = log.find("Get-Job-Attributes", at)) != std::string::npos; ++at)
    ++looks;
  EXPECT_LT(looks, 40u);
}

// A queue that holds its jobs until they are released (job-hold-until)
// takes the job: it ends well, and the line says the job waits there.
TEST(CupsRun, AJobTheQueueHoldsIsToldAsQueuedByBothFrontEnds) {
  PrivateCupsd cupsd;
  ASSERT_TRUE(cupsd.ready());
  ASSERT_TRUE(cupsd.addQueue("q", "take"));
  ASSERT_EQ(cupsd.client("lpadmin", {"-p", "q", "-o", "job-hold-until-default=indefinite"}).status,
            0);
  {
    ProgramRun run(withCupsd(cupsd, {"CDINSERT_PRINTER=cups:q"}));
    ASSERT_TRUE(printTypicalInsert(run, "cdinsert: job 1 on q: queued\n"));
  }
  const CapturedRun run = runWithoutTerminal({kProgram, "--title", "Title", "--printer", "cups:q"},
                                             cupsd.environment());
  ASSERT_TRUE(run.status && WIFEXITED(*run.status) && WEXITSTATUS(*run.status) == 0)
      << describeStatus(run.status) << "\n"
      << run.err;
  EXPECT_EQ(run.err, "cdinsert: job 2 on q: queued\n");
  EXPECT_NE(cupsd.pendingJobs("q"), "");
  EXPECT_FALSE(std::ifstream(cupsd.jobFile("q")).good()) << "a held job printed";
}

// A job is some two thousand times larger than the list it is made from:
// it goes to the queue through a temporary file, never whole in memory.
TEST(CupsRun, ALargeCommandLineJobIsNotHeldInMemory) {
  PrivateCupsd cupsd;
  ASSERT_TRUE(cupsd.ready());
  ASSERT_TRUE(cupsd.addQueue("q", "take"));
  constexpr std::size_t kInserts = 14000;  // a job of 28 MB
  std::string records;
  for (std::size_t i = 0; i < kInserts; ++i) records += ",\n";
  const std::string csv = cupsd.folder() + "/many.csv";
  std::ofstream(csv) << records;
  // AddressSanitizer holds freed memory back; held to a little, the peak is
  // the program's own.
  const char* asan = std::getenv("ASAN_OPTIONS");
  const CapturedRun run = runWithoutTerminal(
      {kProgram, "--from", csv, "--printer", "cups:q"},
      withCupsd(cupsd, {std::string("ASAN_OPTIONS=") + (asan != nullptr ? asan : "") +
                        ":quarantine_size_mb=8"}),
      30s);
  ASSERT_TRUE(run.status && WIFEXITED(*run.status) && WEXITSTATUS(*run.status) == 0)
      << describeStatus(run.status) << "\n"
      << run.err;
  const std::string job = readWhole(cupsd.jobFile("q"));
  EXPECT_EQ(static_cast<std::size_t>(std::count(job.begin(), job.end(), '\f')), kInserts);
  // The program itself (under AddressSanitizer some 44 to 52 MB, 3 of them
  // TagLib's library and what it sets up at start) and not the job, which
  // would add its 28 MB.
  EXPECT_LT(run.peakKilobytes, 56 << 10);
}

struct SetUpFault {
  const char* name;
  bool scheduler;  // false: CUPS_SERVER names a socket nobody listens on
  const char* told;
};

void PrintTo(const SetUpFault& c, std::ostream* out) {
  *out << c.name;
}

class CupsSetUpFault : public testing::TestWithParam<SetUpFault> {};

// The queue is asked for at the first byte: the trap stands under the count
// question, and nothing was sent.
TEST_P(CupsSetUpFault, ShowsTheTrapAtTheSetUpCodes) {
  const SetUpFault& f = GetParam();
  PrivateCupsd cupsd;
  ASSERT_TRUE(cupsd.ready());
  std::vector<std::string> env = withCupsd(cupsd, {"CDINSERT_PRINTER=cups:q"});
  if (!f.scheduler) env.push_back("CUPS_SERVER=" + cupsd.folder() + "/nobody.sock");
  ProgramRun run(env);
  ASSERT_TRUE(run.answerQuality("y"));
  ASSERT_TRUE(run.enterTitle("Title"));
  ASSERT_TRUE(run.answerCount("2"));
  ASSERT_TRUE(run.terminal.waitForText(10, kTrapLine, 2s));
  ASSERT_TRUE(run.terminal.exitsWith(0));
  EXPECT_EQ(rowsOf(run.terminal, 8, 13),
            (std::vector<std::string>{kCountPrompt + " 2", "", kTrapLine, "", "", ""}));
  EXPECT_TRUE(run.toldPrinterFault("cups:q"));
  EXPECT_NE(run.terminal.errorOutput().find(f.told), std::string::npos)
      << run.terminal.errorOutput();
}

INSTANTIATE_TEST_SUITE_P(
    SetUp, CupsSetUpFault,
    testing::Values(SetUpFault{"MissingQueue", true, "there is no CUPS queue q"},
                    SetUpFault{"SchedulerNotRunning", false, "cannot be reached"}),
    CaseName());

// A fatal signal while the PDF of a print: job is rendered: the private
// folder of the rendering goes with the program, whatever the renderer
// (held here once it is found) has put in it.
TEST(CupsRun, AFatalSignalWhileThePdfIsRenderedLeavesNoFolder) {
  PrivateCupsd cupsd;
  ASSERT_TRUE(cupsd.ready());
  ASSERT_TRUE(cupsd.addQueue("p", "take", QueueDriver::kPdf));
  const std::string temporaries = cupsd.folder() + "/tmp";
  std::filesystem::create_directory(temporaries);
  // Enough inserts that the rendering lasts while the test looks for it.
  const std::string csv = cupsd.folder() + "/many.csv";
  std::ofstream list(csv);
  for (int insert = 0; insert < 200; ++insert) list << "Title " << insert << "\n";
  list.close();
  PtySession s(programOptions(withCupsd(cupsd, {"TMPDIR=" + temporaries}),
                              {"--from", csv, "--printer", "print:p"}));
  std::vector<pid_t> renderers;
  const auto deadline = std::chrono::steady_clock::now() + kDeadline;
  while (renderers.empty() && std::chrono::steady_clock::now() < deadline) {
    s.pump(std::chrono::milliseconds{2});
    renderers = renderersWritingIn(temporaries);
  }
  ASSERT_FALSE(renderers.empty()) << "no renderer wrote into TMPDIR";
  for (const pid_t renderer : renderers) kill(renderer, SIGSTOP);
  s.signal(SIGUSR1);
  const std::optional<int> status = s.waitExit();
  EXPECT_TRUE(killedBy(status, SIGUSR1)) << describeStatus(status);
  EXPECT_TRUE(std::filesystem::is_empty(temporaries));
  for (const pid_t renderer : renderers) kill(renderer, SIGKILL);
}

// At 300 dpi: a column of 1/10 inch is 30 pixels; 0.2 mm is 2.4 pixels.
constexpr double kDpi = 300;
constexpr double kMillimetre = kDpi / 25.4;

struct PaperCase {
  const char* name;
  const char* locale;    // LC_PAPER
  const char* media;     // asked of the queue
  double width, height;  // of the page, in mm
};

void PrintTo(const PaperCase& c, std::ostream* out) {
  *out << c.name;
}

class CupsPaper : public testing::TestWithParam<PaperCase> {};

// The locale's paper is the page the renderer draws and the media the queue
// is asked for: A4 in the C locale, Letter in en_US, whatever the queue's
// own default (Letter).
TEST_P(CupsPaper, PrintQueueGetsTheTrueScalePdfOnItsOwnPageSize) {
  const PaperCase& c = GetParam();
  PrivateCupsd cupsd;
  ASSERT_TRUE(cupsd.ready());
  ASSERT_TRUE(cupsd.addQueue("p", "take", QueueDriver::kPdf));
  std::vector<std::string> env =
      withCupsd(cupsd, {"CDINSERT_PRINTER=print:p", std::string("LC_PAPER=") + c.locale});
  if (std::string(c.locale) != "C") {
    const std::string locales = cupsd.folder() + "/locales";
    std::filesystem::create_directory(locales);
    if (std::system(
            ("localedef -i en_US -f UTF-8 '" + locales + "/" + c.locale + "' >/dev/null 2>&1")
                .c_str()) != 0) {
      GTEST_SKIP() << "localedef cannot build " << c.locale << " here";
    }
    // With LOCPATH set, glibc's newlocale keeps its search path allocated,
    // and p11-kit (below libcups) makes a locale at its start that way.
    const std::string suppressions = cupsd.folder() + "/lsan.supp";
    std::ofstream(suppressions) << "leak:__argz_add_sep\n";
    const char* lsan = std::getenv("LSAN_OPTIONS");
    env.push_back("LOCPATH=" + locales);
    env.push_back(std::string("LSAN_OPTIONS=") + (lsan != nullptr ? lsan : "") +
                  ":suppressions=" + suppressions + ":print_suppressions=0");
  }
  ProgramRun run(env);
  ASSERT_TRUE(printTypicalInsert(run, "cdinsert: job 1 on p: printed\n"));
  const std::string pdf = cupsd.jobFile("p");
  // Asked for at 100 % on the PDF's own page, never fitted to the page.
  const std::string options = " " + cupsd.jobOptions("p");
  for (const std::string& option :
       {std::string(" print-scaling=none"), " media=" + std::string(c.media)})
    EXPECT_NE(options.find(option), std::string::npos) << option << " in" << options;
  EXPECT_EQ(options.find("fit-to-page"), std::string::npos) << options;
  const std::string png = cupsd.folder() + "/page";
  const CapturedRun raster =
      runWithoutTerminal({PDFTOPPM_PROGRAM, "-r", "300", "-gray", "-png", "-singlefile", pdf, png});
  ASSERT_TRUE(raster.status && *raster.status == 0) << raster.err;
  PngImage image(png + ".png");
  EXPECT_NEAR(image.width(), c.width * kMillimetre, 3);
  EXPECT_NEAR(image.height(), c.height * kMillimetre, 3);
  // Down column 40, right of the text: the four rules; across the front
  // panel: its two edges.
  const auto rules =
      image.runsInColumn(static_cast<int>(kDpi / 4 + 39.5 * kDpi / 10), 0, image.height());
  ASSERT_EQ(rules.size(), 4u);
  const auto edges = image.runsInRow(static_cast<int>((rules[1] + rules[2]) / 2), 0, image.width());
  ASSERT_EQ(edges.size(), 2u);
  EXPECT_NEAR((edges[1] - edges[0]) / kMillimetre, 116.8, 0.2);
  EXPECT_NEAR((rules[3] - rules[0]) / kMillimetre, 150.3, 0.2);
}

INSTANTIATE_TEST_SUITE_P(Papers, CupsPaper,
                         testing::Values(PaperCase{"A4", "C", "iso_a4_210x297mm", 210, 297},
                                         PaperCase{"Letter", "en_US.UTF-8", "na_letter_8.5x11in",
                                                   215.9, 279.4}),
                         CaseName());

}  // namespace
}  // namespace cdinsert::test
