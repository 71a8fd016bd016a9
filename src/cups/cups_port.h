#pragma once
#include <chrono>
#include <string>
#include <vector>

#include "cups/cups_connection.h"
#include "cups/cups_status.h"
#include "cups/job_spool.h"
#include "paper/paper_sizes.h"
#include "ports/cups_forms.h"
#include "ports/rendering_port.h"

namespace cdinsert::cups {

// How long the end of a failed job waits for the scheduler to cancel it.
inline constexpr std::chrono::milliseconds kCupsCancelWait{5'000};

// A CUPS queue (empty: the user's default destination). The queue is looked
// at when the first byte comes; the bytes are collected, and the job is sent
// and watched once it is complete, so its fate is the last byte's status.
// A PDF job is rendered by `renderer` on `paper`, and the queue asked for
// that paper. `deadline` is the watch deadline of one page; `timeOut` bounds
// each request to the scheduler and each piece of the upload.
class CupsPort final : public ports::RenderingPort {
 public:
  CupsPort(ports::CupsDocument document, std::string queue, std::string renderer,
           const paper::Paper& paper,
           std::chrono::milliseconds deadline = ports::kCupsWatchDeadline,
           std::chrono::milliseconds timeOut = ports::kPortTimeOut);

 private:
  uint8_t deliver(uint8_t byte) override;
  // The title as the user reads it names the job.
  void nameJob(std::string_view title) override;
  uint8_t completeJob() override;
  // A job never sent leaves nothing in CUPS; one sent is CUPS's.
  void release(bool) override {
    stopRenderer();
    connection_.close();
  }
  // "cdinsert: job 12 on PDF: printed", or "queued" where the queue holds
  // it; a job of several inserts counts them ("job 12 on PDF: 3 inserts printed").
  std::string deliveredLine() const override;
  // A job cancelled after it was sent prints nothing: its bytes count as
  // never handed on.
  bool holdsBytes() const override { return !sent_ || cancelled_; }

  uint8_t checkQueue();
  // Whether the queue takes jobs now; remembers its reasons.
  uint8_t judgeQueue(ipp_t* queue);
  uint8_t findDefaultQueue();
  // The PDF of the job, open in `pdfFile`.
  uint8_t renderPdf(os::UniqueFd& pdfFile);
  // The collected stream, to the renderer's input.
  uint8_t feedSpool();
  uint8_t createJob();
  uint8_t sendDocument(int document);
  uint8_t watchJob(ports::PortClock::time_point deadline);
  // One look at the job and its printer: done, or what stopped the
  // scheduler's answer.
  os::Outcome lookAtJob(ports::PortClock::time_point deadline, JobView& view);
  std::string describe(const JobView& view) const;
  uint8_t jobFailed(uint8_t status, const std::string& what);
  // The status for a request that got no answer (`failure`) while doing `what`.
  uint8_t schedulerFailed(const os::Outcome& failure, const std::string& what);
  uint8_t leftQueued();
  uint8_t cutShortByBreak();
  std::string cancelJob();
  // The watch deadline is one page's; a job of several pages has it for each.
  std::chrono::milliseconds jobDeadline() const;

  ports::CupsDocument document_;
  std::string queue_;
  const paper::Paper& paper_;
  std::chrono::milliseconds deadline_;
  CupsConnection connection_;
  bool checked_ = false;
  std::vector<std::string> reasonsBefore_;
  std::string stateMessage_;
  std::string jobName_;  // UTF-8; "" until the first insert's title comes
  JobSpool spool_;
  std::size_t pages_ = 0;  // the form feeds collected: each ends a page
  int jobId_ = 0;
  bool printed_ = false;     // the job completed, rather than held by the queue
  bool sent_ = false;        // the whole document reached the scheduler
  bool cancelling_ = false;  // a pending break must not cut the cancel short
  bool cancelled_ = false;   // the job failed, and cdinsert cancelled it
};

}  // namespace cdinsert::cups
