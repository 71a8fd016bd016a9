#include "cups/cups_port.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <span>

#include "cp437/cp437.h"
#include "cups/cups_status.h"
#include "cups/queue_routes.h"
#include "os/kept_temporary.h"
#include "os/message_text.h"
#include "os/signals.h"
#include "os/system_paths.h"
#include "ports/printer_forms.h"

namespace cdinsert::cups {

namespace {

// How often a sent job and its printer are looked at.
constexpr std::chrono::milliseconds kWatchPause{200};
constexpr std::size_t kMessageShown = 200;
constexpr uint8_t kFormFeed = 0x0c;

std::string prefixOf(ports::CupsDocument document) {
  return std::string(ports::printerForm(document == ports::CupsDocument::kRaw
                                            ? ports::FormPort::kCupsRaw
                                            : ports::FormPort::kCupsPdf)
                         .prefix);
}

const char* formatOf(ports::CupsDocument document) {
  return document == ports::CupsDocument::kRaw ? CUPS_FORMAT_RAW : CUPS_FORMAT_PDF;
}

ipp_t* queueRequest(ipp_op_t operation, const std::string& queue) {
  ipp_t* request = ippNewRequest(operation);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
               queueUri(queue).c_str());
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
               cupsUser());
  return request;
}

ipp_t* printerStateRequest(const std::string& queue) {
  static const char* const kWanted[] = {"printer-state", "printer-state-reasons",
                                        "printer-state-message", "printer-is-accepting-jobs",
                                        "printer-make-and-model"};
  ipp_t* request = queueRequest(IPP_OP_GET_PRINTER_ATTRIBUTES, queue);
  ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                std::size(kWanted), nullptr, kWanted);
  return request;
}

ipp_t* jobStateRequest(const std::string& queue, int jobId) {
  static const char* const kWanted[] = {"job-state", "job-state-reasons"};
  ipp_t* request = queueRequest(IPP_OP_GET_JOB_ATTRIBUTES, queue);
  ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", jobId);
  ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                std::size(kWanted), nullptr, kWanted);
  return request;
}

// The job has left the queue: it will not print any more.
bool endedHere(ipp_jstate_t state) {
  return state >= IPP_JSTATE_CANCELED;
}

bool succeeded(const IppPtr& response) {
  return response && ippGetStatusCode(response.get()) <= IPP_STATUS_OK_EVENTS_COMPLETE;
}

constexpr const char* kKeeping = "cannot keep the job in a temporary file";

// Why a queue takes no job now, and the commands that let it print again:
// "queue q is stopped and not accepting jobs (cupsenable q and cupsaccept q
// let it print)".
std::string refusalText(const std::string& queue, bool stopped, bool accepting,
                        const std::string& told) {
  std::vector<std::string> states, commands;
  if (stopped) {
    states.push_back("stopped");
    commands.push_back("cupsenable " + queue);
  }
  if (!accepting) {
    states.push_back("not accepting jobs");
    commands.push_back("cupsaccept " + queue);
  }
  const auto both = [](const std::vector<std::string>& parts) {
    return parts.size() == 1 ? parts[0] : parts[0] + " and " + parts[1];
  };
  return "queue " + queue + " is " + both(states) + (told.empty() ? "" : ": " + told) + " (" +
         both(commands) + (commands.size() == 1 ? " lets" : " let") + " it print)";
}

// A folder of our own for the rendered PDF, removed with it, and by a fatal
// signal with what it holds.
class PrivateFolder {
 public:
  PrivateFolder() = default;
  ~PrivateFolder() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  PrivateFolder(const PrivateFolder&) = delete;
  PrivateFolder& operator=(const PrivateFolder&) = delete;

  // Makes the folder in TMPDIR, else /tmp: done, or the system's failure.
  os::Outcome make() {
    std::string pattern = os::temporaryFolder() + "/cdinsert-print-XXXXXX";
    // Made and kept at one go: no signal can come between.
    const os::SignalsHeld held;
    if (!mkdtemp(pattern.data())) return os::Outcome::systemError(errno);
    path_ = pattern;
    kept_ = os::KeptTemporary(path_, os::KeptTemporary::Kind::kFolder);
    return {};
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  os::KeptTemporary kept_;
};

}  // namespace

CupsPort::CupsPort(ports::CupsDocument document, std::string queue, std::string renderer,
                   const paper::Paper& paper, std::chrono::milliseconds deadline,
                   std::chrono::milliseconds timeOut)
    : ports::RenderingPort(prefixOf(document) + queue, std::move(renderer), timeOut),
      document_(document),
      queue_(std::move(queue)),
      paper_(paper),
      deadline_(deadline),
      connection_(timeOut) {
  // The byte's wait holds the break watch; a request looks at it often.
  connection_.watchBreaks([this] { return !cancelling_ && breakAsked(); });
}

uint8_t CupsPort::deliver(uint8_t byte) {
  if (!checked_) {
    if (const uint8_t status = checkQueue(); status != kStatusReady) return status;
    checked_ = true;
  }
  if (const os::Outcome added = spool_.add(byte); !added.ok())
    return fail(kStatusIoError, added.within(kKeeping).reason());
  if (byte == kFormFeed) ++pages_;
  return kStatusReady;
}

void CupsPort::nameJob(std::string_view title) {
  while (!title.empty() && title.front() == ' ') title.remove_prefix(1);
  while (!title.empty() && title.back() == ' ') title.remove_suffix(1);
  for (const char byte : title) jobName_ += cp437::cp437Utf8(static_cast<uint8_t>(byte));
}

uint8_t CupsPort::checkQueue() {
  if (const os::Outcome opened = connection_.open(); !opened.ok())
    return fail(kStatusIoError, opened.reason());
  if (queue_.empty()) {
    if (const uint8_t status = findDefaultQueue(); status != kStatusReady) return status;
  }
  IppPtr response;
  if (const os::Outcome asked =
          connection_.send(printerStateRequest(queue_), "/", CupsConnection::kNoDocument, response);
      !asked.ok())
    return schedulerFailed(asked, "cannot ask for queue " + queue_);
  if (ippGetStatusCode(response.get()) == IPP_STATUS_ERROR_NOT_FOUND)
    return fail(kStatusIoError, "there is no CUPS queue " + queue_ + " (see cdinsert --printers)");
  if (!succeeded(response))
    return fail(kStatusIoError, "queue " + queue_ + ": " + cupsLastErrorString());
  connection_.close();
  return judgeQueue(response.get());
}

uint8_t CupsPort::judgeQueue(ipp_t* queue) {
  // A queue that cannot print what this route sends is refused before
  // anything is sent, whatever its state.
  const std::string model = ippText(queue, "printer-make-and-model");
  if (!routesFor(model).takes(document_))
    return fail(kStatusIoError, wrongRouteText(document_, queue_, model));
  const auto reasons = ippTexts(queue, "printer-state-reasons");
  const bool accepting = ippFlag(queue, "printer-is-accepting-jobs");
  const bool stopped = ippNumber(queue, "printer-state", IPP_PSTATE_IDLE) == IPP_PSTATE_STOPPED;
  if (accepting && !stopped) {
    reasonsBefore_ = reasons;
    return kStatusReady;
  }
  // What the queue says of itself, when it says anything: its message, else
  // its reasons ("none" is no reason).
  const std::string message = os::printable(ippText(queue, "printer-state-message"), kMessageShown);
  const std::string told = message.empty() ? reasonsText(reasonsAdded(reasons, {})) : message;
  return fail(accepting ? stoppedQueueStatus(reasons) : kStatusIoError,
              refusalText(queue_, stopped, accepting, told));
}

uint8_t CupsPort::findDefaultQueue() {
  connection_.startStep();
  cups_dest_t* dest = cupsGetNamedDest(connection_.http(), nullptr, nullptr);
  if (!dest) {
    const os::Outcome failure = connection_.stepFailed();
    if (failure.kind() != os::Outcome::Kind::kFailed)
      return schedulerFailed(failure, "cannot ask for the default destination");
    return fail(kStatusIoError, "there is no default CUPS destination: " + failure.reason());
  }
  queue_ = dest->name;
  cupsFreeDests(1, dest);
  rename(prefixOf(document_) + queue_);
  return kStatusReady;
}

// The renderer, and then the watch of the sent job, have the watch deadline
// for each page; every request to the scheduler and every piece of the
// upload has the port time-out of its own, so that a scheduler that stops
// answering ends the job soon, however long the job.
uint8_t CupsPort::completeJob() {
  if (const os::Outcome finished = spool_.finish(); !finished.ok())
    return fail(kStatusIoError, finished.within(kKeeping).reason());
  os::UniqueFd pdf;
  if (document_ == ports::CupsDocument::kPdf) {
    waitUntil(ports::PortClock::now() + jobDeadline());
    if (const uint8_t status = renderPdf(pdf); status != kStatusReady) return status;
  }
  if (const uint8_t status = createJob(); status != kStatusReady) return status;
  const int document = pdf.valid() ? pdf.get() : spool_.fd();
  if (const uint8_t status = sendDocument(document); status != kStatusReady) return status;
  const auto deadline = ports::PortClock::now() + jobDeadline();
  waitUntil(deadline);
  return watchJob(deadline);
}

uint8_t CupsPort::renderPdf(os::UniqueFd& pdfFile) {
  PrivateFolder folder;
  if (const os::Outcome made = folder.make(); !made.ok())
    return fail(kStatusIoError, made.reason());
  const std::string pdf = folder.path() + "/insert.pdf";
  if (const uint8_t status = startRenderer({"--pdf", "--paper", paper_.name, "-o", pdf});
      status != kStatusReady)
    return status;
  // A renderer cut short is stopped before its folder goes.
  if (const uint8_t status = feedSpool(); status != kStatusReady) {
    stopRenderer();
    return status;
  }
  if (const uint8_t status = awaitRenderer(); status != kStatusReady) return status;
  // Open before its folder goes: the file lives on while it is read.
  pdfFile.reset(open(pdf.c_str(), O_RDONLY | O_CLOEXEC));
  if (!pdfFile.valid()) return failWithError(kStatusIoError, errno);
  return kStatusReady;
}

uint8_t CupsPort::feedSpool() {
  char piece[1 << 16];
  for (off_t at = 0;;) {
    const ssize_t got = pread(spool_.fd(), piece, sizeof piece, at);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0)
      return fail(kStatusIoError, os::Outcome::systemError(errno).within(kKeeping).reason());
    if (got == 0) return kStatusReady;
    const std::span bytes(reinterpret_cast<const uint8_t*>(piece), static_cast<std::size_t>(got));
    if (const uint8_t status = feedRenderer(bytes); status != kStatusReady) return status;
    at += got;
  }
}

// The job is made first, so that its id is known before the document goes:
// a document cut short by a break, a failure or the deadline then leaves a
// job that cdinsert can name and cancel. (Should the cancel fail too, the
// scheduler drops the cut document, and aborts a job that has none once its
// MultipleOperationTimeout has passed: it never prints.)
uint8_t CupsPort::createJob() {
  if (const os::Outcome opened = connection_.open(); !opened.ok())
    return fail(kStatusIoError, opened.reason());
  ipp_t* request = queueRequest(IPP_OP_CREATE_JOB, queue_);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr,
               jobName_.empty() ? "cdinsert" : jobName_.c_str());
  if (document_ == ports::CupsDocument::kPdf) {
    // Exactly the rendered page, never scaled to fit: the card is cut to size.
    ippAddString(request, IPP_TAG_JOB, IPP_TAG_KEYWORD, "print-scaling", nullptr, "none");
    ippAddString(request, IPP_TAG_JOB, IPP_TAG_KEYWORD, "media", nullptr, paper_.media);
  }
  IppPtr response;
  if (const os::Outcome made =
          connection_.send(request, queueResource(queue_), CupsConnection::kNoDocument, response);
      !made.ok())
    return schedulerFailed(made, "cannot make the job on queue " + queue_);
  if (!succeeded(response))
    return fail(kStatusIoError, "queue " + queue_ + " refused the job: " + cupsLastErrorString());
  jobId_ = ippNumber(response.get(), "job-id", 0);
  if (jobId_ <= 0) return fail(kStatusIoError, "queue " + queue_ + " gave the job no number");
  return kStatusReady;
}

// Until this answers, the job is incomplete: whatever ends it early cancels
// the job, so that part of an insert never prints.
uint8_t CupsPort::sendDocument(int document) {
  if (breakAsked()) return cutShortByBreak();
  ipp_t* request = queueRequest(IPP_OP_SEND_DOCUMENT, queue_);
  ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", jobId_);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_MIMETYPE, "document-format", nullptr,
               formatOf(document_));
  ippAddBoolean(request, IPP_TAG_OPERATION, "last-document", 1);
  IppPtr response;
  if (const os::Outcome sent = connection_.send(request, queueResource(queue_), document, response);
      !sent.ok()) {
    if (sent.kind() == os::Outcome::Kind::kBreak) return cutShortByBreak();
    return schedulerFailed(sent, "cannot send the job to queue " + queue_);
  }
  if (!succeeded(response))
    return jobFailed(kStatusIoError, std::string("document refused: ") + cupsLastErrorString());
  sent_ = true;
  return kStatusReady;
}

uint8_t CupsPort::watchJob(ports::PortClock::time_point deadline) {
  for (;;) {
    JobView view{};
    if (const os::Outcome looked = lookAtJob(deadline, view); !looked.ok()) {
      if (looked.kind() == os::Outcome::Kind::kTimedOut && ports::PortClock::now() >= deadline)
        return jobFailed(kStatusTimeOut, "not done within " + os::durationText(jobDeadline()));
      return schedulerFailed(looked, "lost job " + std::to_string(jobId_));
    }
    if (const auto status = jobStatus(view)) {
      if (*status != kStatusReady) return jobFailed(*status, describe(view));
      printed_ = view.job == IPP_JSTATE_COMPLETED;
      return kStatusReady;
    }
    if (byteWait().pause(kWatchPause).kind() == os::Outcome::Kind::kBreak) return leftQueued();
  }
}

os::Outcome CupsPort::lookAtJob(ports::PortClock::time_point deadline, JobView& view) {
  IppPtr job, printer;
  os::Outcome looked = connection_.send(jobStateRequest(queue_, jobId_), "/",
                                        CupsConnection::kNoDocument, job, deadline);
  if (looked.ok())
    looked = connection_.send(printerStateRequest(queue_), "/", CupsConnection::kNoDocument,
                              printer, deadline);
  if (!looked.ok()) return looked;
  stateMessage_ = os::printable(ippText(printer.get(), "printer-state-message"), kMessageShown);
  view.job = static_cast<ipp_jstate_t>(ippNumber(job.get(), "job-state", IPP_JSTATE_PENDING));
  view.jobReasons = ippTexts(job.get(), "job-state-reasons");
  view.printer =
      static_cast<ipp_pstate_t>(ippNumber(printer.get(), "printer-state", IPP_PSTATE_IDLE));
  view.reasons = ippTexts(printer.get(), "printer-state-reasons");
  view.before = reasonsBefore_;
  view.pastDeadline = ports::PortClock::now() >= deadline;
  return {};
}

std::string CupsPort::describe(const JobView& view) const {
  std::string what = std::string("job ") + ippEnumString("job-state", view.job);
  // All the printer shows: a reason older than the job can be what failed it.
  if (const auto shown = reasonsAdded(view.reasons, {}); !shown.empty())
    what += ", printer " + reasonsText(shown);
  if (view.pastDeadline && !endedHere(view.job))
    what = "not done within " + os::durationText(jobDeadline()) + ", " + what;
  return what;
}

uint8_t CupsPort::jobFailed(uint8_t status, const std::string& what) {
  const std::string reason = "job " + std::to_string(jobId_) + " on queue " + queue_ + ": " +
                             (stateMessage_.empty() ? "" : stateMessage_ + " ") + "(" + what + ")";
  const std::string cancelled = cancelJob();
  return fail(status, reason + "; " + cancelled);
}

uint8_t CupsPort::schedulerFailed(const os::Outcome& failure, const std::string& what) {
  if (failure.kind() == os::Outcome::Kind::kBreak) return leftQueued();
  // Once the job is under way, a scheduler that does not answer is the
  // watch deadline passing; before it, the queue cannot be reached.
  const bool silent = failure.kind() == os::Outcome::Kind::kTimedOut;
  const uint8_t status = checked_ && silent ? kStatusTimeOut : kStatusIoError;
  std::string reason = what + ": " + connection_.reasonFor(failure);
  if (jobId_ != 0) reason += "; job " + std::to_string(jobId_) + ": " + cancelJob();
  return fail(status, reason);
}

uint8_t CupsPort::leftQueued() {
  if (jobId_ == 0) return fail(kStatusTimeOut, "a break ended the wait for the CUPS scheduler");
  return fail(kStatusTimeOut, "job " + std::to_string(jobId_) + " on queue " + queue_ +
                                  " left queued after the break");
}

uint8_t CupsPort::cutShortByBreak() {
  const std::string job = "job " + std::to_string(jobId_) + " on queue " + queue_;
  return fail(kStatusTimeOut, job + ": a break came before it was sent whole; " + cancelJob());
}

std::string CupsPort::deliveredLine() const {
  const std::string held = inserts() > 1 ? std::to_string(inserts()) + " inserts " : "";
  return "cdinsert: job " + std::to_string(jobId_) + " on " + os::printable(queue_, kMessageShown) +
         ": " + held + (printed_ ? "printed" : "queued");
}

std::chrono::milliseconds CupsPort::jobDeadline() const {
  return deadline_ * static_cast<long>(std::max<std::size_t>(pages_, 1));
}

std::string CupsPort::cancelJob() {
  // The break, if one is pending, must not cut this short: it is what
  // keeps the job from printing later by surprise.
  cancelling_ = true;
  cancelled_ = true;
  IppPtr request(queueRequest(IPP_OP_CANCEL_JOB, queue_));
  ippAddInteger(request.get(), IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", jobId_);
  const auto limit = ports::PortClock::now() + kCupsCancelWait;
  IppPtr response;
  os::Outcome cancelled = connection_.http() ? os::Outcome() : connection_.open(limit);
  if (cancelled.ok())
    cancelled =
        connection_.send(request.release(), "/jobs/", CupsConnection::kNoDocument, response, limit);
  cancelling_ = false;
  connection_.close();
  if (succeeded(response)) return "the job was cancelled";
  return "cancelling it failed: " +
         (response ? std::string(cupsLastErrorString()) : connection_.reasonFor(cancelled));
}

}  // namespace cdinsert::cups
