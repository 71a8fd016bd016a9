#pragma once
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/captured_run.h"
#include "support/child_process.h"

namespace cdinsert::test {

// A CUPS scheduler of the test's own: cupsd in the foreground from a
// temporary folder, listening on a Unix socket there and nowhere else, with
// a backend of the test's whose device URI says what it does with a job:
//   fake:/take     keeps the job as jobFile(queue), its options as jobOptions(queue)
//   fake:/slow     takes two seconds, as a printer taking a long job, then keeps it so
//   fake:/paper    reports media-empty-error, then stalls
//   fake:/offline  reports offline-report, then stalls
//   fake:/ioerror  fails with an input/output error (exit 1)
//   fake:/stop     fails and stops the queue (exit 4)
// Stopped by its pid at the end; the folder goes with it.
//
// A queue's driver: none (a raw queue), the test's PDF printer, CUPS's
// sample drivers for a PostScript printer and an Epson 9-pin printer, or a
// PDF writer (make and model as cups-pdf's).
enum class QueueDriver { kRaw, kPdf, kPostScript, kEpson9Pin, kPdfWriter };

class PrivateCupsd {
 public:
  PrivateCupsd();
  ~PrivateCupsd();
  PrivateCupsd(const PrivateCupsd&) = delete;
  PrivateCupsd& operator=(const PrivateCupsd&) = delete;

  // Whether it started and answers; the reason when not.
  testing::AssertionResult ready() const;

  // The environment that points a client here and nowhere else.
  std::vector<std::string> environment() const;
  const std::string& socketPath() const { return socket_; }
  const std::string& folder() const { return folder_; }

  // An enabled queue on the fake backend doing `behaviour`, with `driver`
  // (kPdf: a PPD whose filter chain hands the backend a PDF).
  testing::AssertionResult addQueue(const std::string& name, const std::string& behaviour,
                                    QueueDriver driver = QueueDriver::kRaw);
  // Stops the scheduler where it is (SIGSTOP), and lets it go on again.
  void pause() const;
  void resume() const;
  // A CUPS command (lpadmin, lpstat, cupsdisable, ...) run against this scheduler.
  CapturedRun client(const std::string& command, const std::vector<std::string>& args) const;
  // The jobs of `queue` not yet completed, cancelled or aborted, as lpstat lists them.
  std::string pendingJobs(const std::string& queue) const;
  // Waits until the backend of `queue` has a job: the job was sent whole.
  testing::AssertionResult waitUntilPrinting(const std::string& queue) const;

  // Where fake:/take puts the job of `queue`; it appears whole once the job is done.
  std::string jobFile(const std::string& queue) const { return folder_ + "/out/" + queue; }
  // The options the backend of fake:/take was given with the job, as one line.
  std::string jobOptions(const std::string& queue) const;
  // The title (job-name) the backend of fake:/take was given with the job.
  std::string jobTitle(const std::string& queue) const;
  std::string errorLog() const;
  // One line per request: its operation and answer.
  std::string accessLog() const;

 private:
  void writeFiles();
  // The PPD file of `driver`, compiled from CUPS's sample drivers on first
  // use; "" for a raw queue, or with `problem_` set when it cannot be made.
  std::string ppdFor(QueueDriver driver);
  void start();
  bool answers() const;

  std::string folder_;
  std::string socket_;
  std::string problem_;
  std::optional<ChildProcess> daemon_;
};

}  // namespace cdinsert::test
