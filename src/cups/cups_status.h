#pragma once
#include <cups/ipp.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace cdinsert::cups {

// What a CUPS queue or job says, turned into the printer status the channel
// knows. Reasons are IPP printer-state-reasons keywords.

// The status of a queue found stopped before the job: out of paper (0x20)
// when a reason says so, else time-out (0x01), as a printer off line.
uint8_t stoppedQueueStatus(const std::vector<std::string>& reasons);

// The reasons in `now` that were not in `before` ("none" left out).
std::vector<std::string> reasonsAdded(const std::vector<std::string>& now,
                                      const std::vector<std::string>& before);

// One look at a watched job.
struct JobView {
  ipp_jstate_t job;
  ipp_pstate_t printer;
  std::vector<std::string> reasons;  // on the printer now
  std::vector<std::string> before;   // on the printer at the first byte
  bool pastDeadline;
  std::vector<std::string> jobReasons = {};  // the job's job-state-reasons
};

// The job's status, or nothing while it should be watched further:
// completed, or held where the queue holds its jobs until a time or a
// release (job-hold-until): ready; a new paper reason: out of paper at once; a job that
// ended otherwise (or waits on a queue that stopped), or the deadline: out of
// paper for any paper reason still shown, even one older than the job (a
// printer out of paper before the job never takes it), else time-out for a
// new off-line reason or the deadline, else I/O error.
std::optional<uint8_t> jobStatus(const JobView& view);

// A printer-state-reasons list as the user reads it: "media-empty-error, paused".
std::string reasonsText(const std::vector<std::string>& reasons);

}  // namespace cdinsert::cups
