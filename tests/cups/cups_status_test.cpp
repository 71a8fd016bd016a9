/*
 * Checks how the state of a CUPS job and its printer becomes a one-byte status, and which print
 * routes a queue's make and model allow. The first part feeds a table of job views through
 * jobStatus, one test per row, then calls two smaller functions on plain lists of reasons. The
 * second part loops over model names and compares both route flags. Every input is written out
 * here, so no scheduler is needed and the tests can run in any order.
 */
#include <gtest/gtest.h>

#include "cups/cups_status.h"
#include "cups/queue_routes.h"
#include "print/printer_port.h"

namespace cdinsert::cups {
namespace {

using Reasons = std::vector<std::string>;

// Rows are filled in by position, so their values must follow the order in which JobView declares
// its fields. A row that stops after the deadline flag leaves the job's own reasons at their
// default; only two of the held rows set them.
struct Look {
  // Becomes the last part of the test's name, so it must be unique in the table and hold only
  // letters, digits and underscores.
  const char* name;
  JobView view;
  std::optional<uint8_t> status;  // none: keep watching
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in Look's namespace.
void PrintTo(const Look& c, std::ostream* out) {
  *out << c.name;
}

class JobStatusTable : public testing::TestWithParam<Look> {};

// A reason already present at the first byte does not settle a waiting job: with media-empty-error
// both before and now, a pending job gives no status until the deadline, then kStatusOutOfPaper.
// Once a job is aborted, an old media-needed counts at once.
TEST_P(JobStatusTable, MapsWhatCupsSaysToTheChannelsStatus) {
  EXPECT_EQ(jobStatus(GetParam().view), GetParam().status);
}

constexpr auto kIdle = IPP_PSTATE_IDLE;
constexpr auto kBusy = IPP_PSTATE_PROCESSING;
constexpr auto kStopped = IPP_PSTATE_STOPPED;

// The keyword none stands for no reasons, so this list has one entry; the table also uses truly
// empty lists, and both must mean the same.
const Reasons kNoReasons{"none"};
const Reasons kPaperOut{"media-empty-error"};

// Each look: the job, the printer, its reasons now and at the first byte,
// whether the deadline has passed, the job's reasons; then the status.
INSTANTIATE_TEST_SUITE_P(
    Looks, JobStatusTable,
    testing::Values(
        Look{"Completed", {IPP_JSTATE_COMPLETED, kIdle, kNoReasons, {}, false}, kStatusReady},
        Look{"CompletedPastTheDeadline",
             {IPP_JSTATE_COMPLETED, kIdle, kNoReasons, {}, true},
             kStatusReady},
        Look{"CompletedOutOfPaperBefore",
             {IPP_JSTATE_COMPLETED, kIdle, kPaperOut, kPaperOut, false},
             kStatusReady},
        Look{"Pending", {IPP_JSTATE_PENDING, kIdle, kNoReasons, {}, false}, std::nullopt},
        Look{"Printing", {IPP_JSTATE_PROCESSING, kBusy, kNoReasons, {}, false}, std::nullopt},
        Look{"PrintingOffLine",
             {IPP_JSTATE_PROCESSING, kBusy, {"offline-report"}, {}, false},
             std::nullopt},
        Look{"PaperOut", {IPP_JSTATE_PROCESSING, kBusy, kPaperOut, {}, false}, kStatusOutOfPaper},
        Look{"PaperNeeded",
             {IPP_JSTATE_PROCESSING, kBusy, {"media-needed-warning"}, kNoReasons, false},
             kStatusOutOfPaper},
        Look{"PaperOutOnAStoppedQueue",
             {IPP_JSTATE_PENDING, kStopped, {"paused", "media-empty-error"}, {}, false},
             kStatusOutOfPaper},
        Look{"PendingOutOfPaperBefore",
             {IPP_JSTATE_PENDING, kBusy, kPaperOut, kPaperOut, false},
             std::nullopt},
        Look{"PendingOutOfPaperBeforePastTheDeadline",
             {IPP_JSTATE_PENDING, kBusy, kPaperOut, kPaperOut, true},
             kStatusOutOfPaper},
        Look{"AbortedPaperNeededBefore",
             {IPP_JSTATE_ABORTED, kIdle, {"media-needed"}, {"media-needed"}, false},
             kStatusOutOfPaper},
        Look{"PastTheDeadline", {IPP_JSTATE_PROCESSING, kBusy, {}, {}, true}, kStatusTimeOut},
        Look{"PendingPastTheDeadline",
             {IPP_JSTATE_PENDING, kIdle, kNoReasons, kNoReasons, true},
             kStatusTimeOut},
        Look{"PastTheDeadlineOffLineBefore",
             {IPP_JSTATE_PENDING, kBusy, {"offline-report"}, {"offline-report"}, true},
             kStatusTimeOut},
        Look{"AbortedOffLine",
             {IPP_JSTATE_ABORTED, kIdle, {"offline-report"}, {}, false},
             kStatusTimeOut},
        Look{"StoppedConnecting",
             {IPP_JSTATE_PENDING, kStopped, {"paused", "connecting-to-device"}, {}, false},
             kStatusTimeOut},
        Look{"AbortedTimedOut",
             {IPP_JSTATE_ABORTED, kIdle, {"timed-out"}, {}, false},
             kStatusTimeOut},
        Look{"Aborted", {IPP_JSTATE_ABORTED, kIdle, kNoReasons, {}, false}, kStatusIoError},
        Look{"CanceledElsewhere",
             {IPP_JSTATE_CANCELED, kIdle, kNoReasons, {}, false},
             kStatusIoError},
        Look{"Held", {IPP_JSTATE_HELD, kIdle, kNoReasons, {}, false}, kStatusIoError},
        Look{"HeldForAuthentication",
             {IPP_JSTATE_HELD, kIdle, kNoReasons, {}, false, {"cups-held-for-authentication"}},
             kStatusIoError},
        // The queue (or the job) asks for it to wait until a time or a release.
        Look{"HeldByTheQueue",
             {IPP_JSTATE_HELD, kIdle, kNoReasons, {}, false, {"job-hold-until-specified"}},
             kStatusReady},
        Look{"JobStopped", {IPP_JSTATE_STOPPED, kIdle, kNoReasons, {}, false}, kStatusIoError},
        Look{
            "QueueStopped", {IPP_JSTATE_PENDING, kStopped, {"paused"}, {}, false}, kStatusIoError}),
    [](const testing::TestParamInfo<Look>& look) { return std::string(look.param.name); });

TEST(CupsStatus, OnlyReasonsThatAppearedCount) {
  EXPECT_EQ(reasonsAdded({"none"}, {}), Reasons{});
  // The first list is now, the second is before: media-empty-error is in both and drops out, which
  // leaves paused.
  EXPECT_EQ(reasonsAdded({"media-empty-error", "paused"}, {"media-empty-error"}),
            Reasons{"paused"});
  EXPECT_EQ(reasonsAdded({"offline-report"}, {"none"}), Reasons{"offline-report"});
}

// A bare paused gives kStatusTimeOut here, while the table's QueueStopped row expects
// kStatusIoError from jobStatus for the same reason.
TEST(CupsStatus, AStoppedQueueIsOutOfPaperOrNotAnswering) {
  EXPECT_EQ(stoppedQueueStatus({"paused", "media-empty-error"}), kStatusOutOfPaper);
  EXPECT_EQ(stoppedQueueStatus({"paused"}), kStatusTimeOut);
  EXPECT_EQ(stoppedQueueStatus({"offline-report"}), kStatusTimeOut);
}

}  // namespace
}  // namespace cdinsert::cups

namespace cdinsert::cups {
namespace {

// The routes a queue's make and model allow: the raw stream for a raw queue
// or an ESC/P printer (named so in any letter case), the PDF for any driver.
TEST(QueueRoutes, RawStreamForRawQueuesAndEscpDriversPdfForAnyDriver) {
  // The two flags are independent: a raw queue has only the first, an ESC/P driver has both, and
  // an empty model counts as a driver that takes only the PDF.
  const struct {
    const char* model;
    bool raw, pdf;
  } cases[] = {
      {"Local Raw Printer", true, false},
      {"Epson 9-Pin Series", true, true},
      {"EPSON LX-350, ESC/P", true, true},
      {"Generic esc/p 2 printer", true, true},
      {"Generic PostScript Printer", false, true},
      {"Generic CUPS-PDF Printer (w/ options)", false, true},
      {"", false, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(routesFor(c.model).raw, c.raw) << c.model;
    EXPECT_EQ(routesFor(c.model).pdf, c.pdf) << c.model;
  }
}

}  // namespace
}  // namespace cdinsert::cups
