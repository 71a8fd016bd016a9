#pragma once
#include <cups/ipp.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace cdinsert::platform {

// What a CUPS queue or job says, turned into the printer status the channel
// knows. Reasons are IPP printer-state-reasons keywords.

// The status of a queue found stopped before the job: out of paper (0x20)
// when a reason says so, else time-out (0x01), as a printer off line.
uint8_t stoppedQueueStatus(const std::vector<std::string>& reasons);

// The reasons in `now` that were not in `before`.
std::vector<std::string> reasonsAdded(const std::vector<std::string>& now,
                                      const std::vector<std::string>& before);

// One look at a watched job.
struct JobView {
  ipp_jstate_t job;
  ipp_pstate_t printer;
  std::vector<std::string> newReasons;  // appeared on the printer since the first byte
  bool pastDeadline;
};

// The job's status, or nothing while it should be watched further:
// completed: ready; a new paper reason: out of paper; a job that ended
// otherwise (or waits on a queue that stopped): time-out for an off-line
// reason, else I/O error; the deadline: time-out.
std::optional<uint8_t> jobStatus(const JobView& view);

// A printer-state-reasons list as the user reads it: "media-empty-error, paused".
std::string reasonsText(const std::vector<std::string>& reasons);

}  // namespace cdinsert::platform
