/*
 * Reduces IPP states and reason keywords to one printer status byte, keeping no state and asking
 * nothing of the scheduler itself. stoppedQueueStatus judges a queue before a job goes out;
 * jobStatus judges one look at a watched job, using reasonsAdded to set aside what the printer
 * already showed. An empty result from jobStatus means the job is to be looked at again.
 */
#include "cups/cups_status.h"

#include <algorithm>
#include <string_view>

#include "print/printer_port.h"

namespace cdinsert::cups {

namespace {

// Matches prefixes because IPP reasons may end in a severity: "media-empty-error" and
// "media-empty-warning" both match "media-empty".
bool anyStartsWith(const std::vector<std::string>& reasons,
                   std::initializer_list<std::string_view> prefixes) {
  return std::any_of(reasons.begin(), reasons.end(), [&](const std::string& reason) {
    return std::any_of(prefixes.begin(), prefixes.end(),
                       [&](std::string_view prefix) { return reason.starts_with(prefix); });
  });
}

bool outOfPaper(const std::vector<std::string>& reasons) {
  return anyStartsWith(reasons, {"media-empty", "media-needed"});
}

// What a printer that is not taking the job shows.
bool notAnswering(const std::vector<std::string>& reasons) {
  return anyStartsWith(reasons, {"offline", "connecting-to-device", "timed-out"});
}

// Held as asked for (job-hold-until, the queue's default or the job's):
// the queue keeps it for later, as it should.
bool heldByTheQueue(const JobView& view) {
  return view.job == IPP_JSTATE_HELD &&
         std::find(view.jobReasons.begin(), view.jobReasons.end(), "job-hold-until-specified") !=
             view.jobReasons.end();
}

// jobStatus has already answered for completed and queue-held jobs, so a job held here waits for
// some other reason.
bool endedUndone(const JobView& view) {
  switch (view.job) {
    case IPP_JSTATE_HELD:
    case IPP_JSTATE_STOPPED:
    case IPP_JSTATE_CANCELED:
    case IPP_JSTATE_ABORTED:
      return true;
    default:
      return view.printer == IPP_PSTATE_STOPPED;
  }
}

}  // namespace

uint8_t stoppedQueueStatus(const std::vector<std::string>& reasons) {
  return outOfPaper(reasons) ? kStatusOutOfPaper : kStatusTimeOut;
}

std::vector<std::string> reasonsAdded(const std::vector<std::string>& now,
                                      const std::vector<std::string>& before) {
  std::vector<std::string> added;
  for (const std::string& reason : now) {
    // Compared whole, so "media-empty-warning" turning into "media-empty-error" counts as a new
    // reason.
    if (reason != "none" && std::find(before.begin(), before.end(), reason) == before.end())
      added.push_back(reason);
  }
  return added;
}

std::optional<uint8_t> jobStatus(const JobView& view) {
  if (view.job == IPP_JSTATE_COMPLETED || heldByTheQueue(view)) return kStatusReady;
  const std::vector<std::string> added = reasonsAdded(view.reasons, view.before);
  if (outOfPaper(added)) return kStatusOutOfPaper;
  const bool undone = endedUndone(view);
  if (!undone && !view.pastDeadline) return std::nullopt;
  // With "media-empty-warning" both before and now, and the job aborted, nothing was added, yet
  // this still gives out of paper.
  if (outOfPaper(view.reasons)) return kStatusOutOfPaper;
  if (undone && !notAnswering(added)) return kStatusIoError;
  return kStatusTimeOut;
}

std::string reasonsText(const std::vector<std::string>& reasons) {
  std::string text;
  for (const std::string& reason : reasons) text += (text.empty() ? "" : ", ") + reason;
  return text;
}

}  // namespace cdinsert::cups
