/*
 * Checks how the state of a CUPS job and its queue becomes the printer channel's status byte, with
 * no CUPS server involved. A table of named looks goes through jobStatus, which gives either a
 * final status or nothing while the job should be watched further. Two plain tests then cover the
 * helpers that compare printer reasons between looks and judge a queue that is already stopped.
 */
#include <gtest/gtest.h>

#include "platform/ports/cups_status.h"
#include "print/printer_port.h"

namespace cdinsert::platform {
namespace {

using Reasons = std::vector<std::string>;

// One row of the table. The view holds, in order, the job state, the queue state, the printer's
// reasons and whether the deadline has passed.
struct Look {
  const char* name;
  JobView view;
  std::optional<uint8_t> status;  // none: keep watching
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Look;
// without it a failure would show the row as raw bytes.
void PrintTo(const Look& c, std::ostream* out) {
  *out << c.name;
}

class JobStatusTable : public testing::TestWithParam<Look> {};

TEST_P(JobStatusTable, MapsWhatCupsSaysToTheChannelsStatus) {
  EXPECT_EQ(jobStatus(GetParam().view), GetParam().status);
}

constexpr auto kIdle = IPP_PSTATE_IDLE;
constexpr auto kBusy = IPP_PSTATE_PROCESSING;
constexpr auto kStopped = IPP_PSTATE_STOPPED;

// Neighbouring rows fix the precedence. A completed job is ready even past the deadline, and
// missing paper ends the watch while the job is still processing. An offline-report alone keeps
// the watch going until the job is aborted, and then means a time-out rather than an I/O error.
// The names become test name suffixes, so they must be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Looks, JobStatusTable,
    testing::Values(
        Look{"Completed", {IPP_JSTATE_COMPLETED, kIdle, {}, false}, kStatusReady},
        Look{"CompletedPastTheDeadline", {IPP_JSTATE_COMPLETED, kIdle, {}, true}, kStatusReady},
        Look{"Pending", {IPP_JSTATE_PENDING, kIdle, {}, false}, std::nullopt},
        Look{"Printing", {IPP_JSTATE_PROCESSING, kBusy, {}, false}, std::nullopt},
        Look{"PrintingOffLine",
             {IPP_JSTATE_PROCESSING, kBusy, {"offline-report"}, false},
             std::nullopt},
        Look{"PaperOut",
             {IPP_JSTATE_PROCESSING, kBusy, {"media-empty-error"}, false},
             kStatusOutOfPaper},
        Look{"PaperNeeded",
             {IPP_JSTATE_PROCESSING, kBusy, {"media-needed-warning"}, false},
             kStatusOutOfPaper},
        Look{"PaperOutOnAStoppedQueue",
             {IPP_JSTATE_PENDING, kStopped, {"paused", "media-empty-error"}, false},
             kStatusOutOfPaper},
        Look{"PastTheDeadline", {IPP_JSTATE_PROCESSING, kBusy, {}, true}, kStatusTimeOut},
        Look{"PendingPastTheDeadline", {IPP_JSTATE_PENDING, kIdle, {}, true}, kStatusTimeOut},
        Look{"AbortedOffLine",
             {IPP_JSTATE_ABORTED, kIdle, {"offline-report"}, false},
             kStatusTimeOut},
        Look{"StoppedConnecting",
             {IPP_JSTATE_PENDING, kStopped, {"paused", "connecting-to-device"}, false},
             kStatusTimeOut},
        Look{"AbortedTimedOut", {IPP_JSTATE_ABORTED, kIdle, {"timed-out"}, false}, kStatusTimeOut},
        Look{"Aborted", {IPP_JSTATE_ABORTED, kIdle, {}, false}, kStatusIoError},
        Look{"CanceledElsewhere", {IPP_JSTATE_CANCELED, kIdle, {}, false}, kStatusIoError},
        Look{"Held", {IPP_JSTATE_HELD, kIdle, {}, false}, kStatusIoError},
        Look{"JobStopped", {IPP_JSTATE_STOPPED, kIdle, {}, false}, kStatusIoError},
        Look{"QueueStopped", {IPP_JSTATE_PENDING, kStopped, {"paused"}, false}, kStatusIoError}),
    [](const testing::TestParamInfo<Look>& look) { return std::string(look.param.name); });

// The first argument is the present list, the second the earlier one. A reason already there
// before is dropped, and the keyword "none" does not count as a reason.
TEST(CupsStatus, OnlyReasonsThatAppearedCount) {
  EXPECT_EQ(reasonsAdded({"none"}, {}), Reasons{});
  EXPECT_EQ(reasonsAdded({"media-empty-error", "paused"}, {"media-empty-error"}),
            Reasons{"paused"});
  EXPECT_EQ(reasonsAdded({"offline-report"}, {"none"}), Reasons{"offline-report"});
}

TEST(CupsStatus, AStoppedQueueIsOutOfPaperOrNotAnswering) {
  EXPECT_EQ(stoppedQueueStatus({"paused", "media-empty-error"}), kStatusOutOfPaper);
  // A bare "paused" is a time-out here, whereas jobStatus gives an I/O error for a pending job on
  // a queue stopped with that same reason.
  EXPECT_EQ(stoppedQueueStatus({"paused"}), kStatusTimeOut);
  EXPECT_EQ(stoppedQueueStatus({"offline-report"}), kStatusTimeOut);
}

}  // namespace
}  // namespace cdinsert::platform
