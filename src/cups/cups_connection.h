#pragma once
#include <cups/cups.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "os/outcome.h"
#include "ports/descriptor_io.h"

namespace cdinsert::cups {

struct IppDelete {
  void operator()(ipp_t* ipp) const { ippDelete(ipp); }
};
using IppPtr = std::unique_ptr<ipp_t, IppDelete>;

// A connection of our own to the CUPS scheduler that libcups names
// (CUPS_SERVER, client.conf), on which every step (the connection, a
// request, each piece of a document, the answer) has the time-out of its
// own, none goes past the limit its caller gives, and any ends early when a
// break is asked for. libcups's own default connection has none of these,
// and can block for minutes on a hung scheduler.
class CupsConnection {
 public:
  using TimePoint = ports::PortClock::time_point;
  static constexpr TimePoint kNoLimit = TimePoint::max();

  explicit CupsConnection(std::chrono::milliseconds timeOut);
  ~CupsConnection();
  CupsConnection(const CupsConnection&) = delete;
  CupsConnection& operator=(const CupsConnection&) = delete;

  // Asked often during every wait; true ends the wait at once, as a break.
  void watchBreaks(std::function<bool()> asked) { breakAsked_ = std::move(asked); }

  // Connects, not past `limit`: done, or the failure when the scheduler
  // cannot be reached within the time-out.
  os::Outcome open(TimePoint limit = kNoLimit);
  void close();
  // Sends `request` (consumed) to `resource`, after it the whole of the file
  // `document` (from offset 0; kNoDocument for none), and reads the answer
  // into `response`, none of it past `limit`. Done when an answer came,
  // whatever its status; else `response` is null and the outcome is a
  // break, a step's time-out (or the limit), or the failure with its
  // reason. Retries once with the user's local credentials when the
  // scheduler asks for them; never prompts.
  static constexpr int kNoDocument = -1;
  os::Outcome send(ipp_t* request, const std::string& resource, int document, IppPtr& response,
                   TimePoint limit = kNoLimit);

  // For libcups calls that take a connection; null when not open. Call
  // startStep() before each: its request then has the time-out, as send()'s do.
  http_t* http() const { return http_; }
  void startStep() { stepEnd_ = std::min(ports::PortClock::now() + timeOut_, limit_); }
  // After such a call failed: what stopped it, as send() answers, and the
  // connection is closed.
  os::Outcome stepFailed();
  // Why `outcome` did not succeed, as the user reads it: a time-out told as
  // the scheduler's silence, anything else by its own reason.
  std::string reasonFor(const os::Outcome& outcome) const;
  // The scheduler as the user would name it: a socket path or a host.
  static std::string serverName();

 private:
  static int keepWaiting(http_t* http, void* self);
  IppPtr exchange(ipp_t* request, const std::string& resource, int document);
  bool sendDocument(int document);

  http_t* http_ = nullptr;
  std::function<bool()> breakAsked_;
  std::chrono::milliseconds timeOut_;
  TimePoint limit_ = kNoLimit;
  TimePoint stepEnd_;  // the step under way gives up here
  bool interrupted_ = false;
  bool expired_ = false;
  int readError_ = 0;  // the document could not be read
};

// The URI of a queue for the scheduler, and the resource its jobs go to.
std::string queueUri(const std::string& queue);
std::string queueResource(const std::string& queue);

// An attribute's text values ("" or none when missing).
std::string ippText(ipp_t* ipp, const char* name);
std::vector<std::string> ippTexts(ipp_t* ipp, const char* name);
int ippNumber(ipp_t* ipp, const char* name, int missing);
bool ippFlag(ipp_t* ipp, const char* name);

}  // namespace cdinsert::cups
