#include "cups/cups_connection.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "os/message_text.h"

namespace cdinsert::cups {

namespace {

// How often a wait on the scheduler looks at the deadline and for a break.
constexpr double kLookSeconds = 0.1;
constexpr int kAttempts = 2;
constexpr std::size_t kDocumentPiece = 1 << 16;

// Never ask on the terminal: the dialogue owns it, and a run has no one to
// type a password. Local credentials (peer credentials, the local
// certificate) still work without one.
const char* noPassword(const char*, http_t*, const char*, const char*, void*) {
  return nullptr;
}

int millisecondsBefore(CupsConnection::TimePoint deadline) {
  const auto left =
      std::chrono::duration_cast<std::chrono::milliseconds>(deadline - ports::PortClock::now());
  return static_cast<int>(std::max<long long>(left.count(), 0));
}

}  // namespace

CupsConnection::CupsConnection(std::chrono::milliseconds timeOut) : timeOut_(timeOut) {
  cupsSetPasswordCB2(noPassword, nullptr);
}

CupsConnection::~CupsConnection() {
  close();
}

std::string CupsConnection::serverName() {
  const std::string server = cupsServer();
  return server.starts_with('/') ? server : server + ":" + std::to_string(ippPort());
}

os::Outcome CupsConnection::open(TimePoint limit) {
  close();
  interrupted_ = expired_ = false;
  limit_ = limit;
  startStep();
  http_ = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                       millisecondsBefore(stepEnd_), nullptr);
  // libcups words every failed connection as "Host is down", errno says nothing.
  if (!http_)
    return os::Outcome::failed("the CUPS scheduler at " + serverName() +
                               " cannot be reached (is cupsd running?)");
  httpSetTimeout(http_, kLookSeconds, keepWaiting, this);
  return {};
}

void CupsConnection::close() {
  if (http_) httpClose(http_);
  http_ = nullptr;
}

int CupsConnection::keepWaiting(http_t*, void* self) {
  auto* connection = static_cast<CupsConnection*>(self);
  if (ports::PortClock::now() >= connection->stepEnd_) {
    connection->expired_ = true;
    return 0;
  }
  if (connection->breakAsked_ && connection->breakAsked_()) {
    connection->interrupted_ = true;
    return 0;
  }
  return 1;
}

os::Outcome CupsConnection::send(ipp_t* request, const std::string& resource, int document,
                                 IppPtr& response, TimePoint limit) {
  IppPtr owned(request);
  response.reset();
  limit_ = limit;
  interrupted_ = expired_ = false;
  readError_ = 0;
  if (!http_) return os::Outcome::failed("not connected to the CUPS scheduler");
  for (int attempt = 1; attempt <= kAttempts; ++attempt) {
    response = exchange(owned.get(), resource, document);
    if (response) return {};
    // libcups has fetched the user's local credentials; the request goes again.
    if (httpGetStatus(http_) != HTTP_STATUS_UNAUTHORIZED || interrupted_ || expired_ ||
        readError_ != 0)
      break;
  }
  return stepFailed();
}

IppPtr CupsConnection::exchange(ipp_t* request, const std::string& resource, int document) {
  startStep();
  if (cupsSendRequest(http_, request, resource.c_str(), CUPS_LENGTH_VARIABLE) !=
      HTTP_STATUS_CONTINUE)
    return nullptr;
  if (document != kNoDocument && !sendDocument(document)) return nullptr;
  startStep();
  return IppPtr(cupsGetResponse(http_, resource.c_str()));
}

// A piece at a time: the document may be far larger than the program. Each
// piece has the time-out anew, so a job of any size goes as long as the
// scheduler keeps taking it, and ends soon after it stops.
bool CupsConnection::sendDocument(int document) {
  std::vector<char> piece(kDocumentPiece);
  for (off_t at = 0;;) {
    const ssize_t got = pread(document, piece.data(), piece.size(), at);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) readError_ = errno;
    if (got <= 0) return got == 0;
    startStep();
    if (cupsWriteRequestData(http_, piece.data(), static_cast<std::size_t>(got)) !=
        HTTP_STATUS_CONTINUE)
      return false;
    at += got;
  }
}

os::Outcome CupsConnection::stepFailed() {
  const os::Outcome failure =
      readError_ != 0 ? os::Outcome::systemError(readError_).within("cannot read the job")
      : interrupted_  ? os::Outcome::breakAsked()
      : expired_      ? os::Outcome::timedOut()
                      : os::Outcome::failed(cupsLastErrorString());
  // What is left on the connection is unknown: the next request starts afresh.
  close();
  return failure;
}

std::string CupsConnection::reasonFor(const os::Outcome& outcome) const {
  if (outcome.kind() != os::Outcome::Kind::kTimedOut) return outcome.reason();
  return "the CUPS scheduler at " + serverName() + " did not answer within " +
         os::durationText(timeOut_);
}

std::string queueUri(const std::string& queue) {
  char uri[HTTP_MAX_URI];
  httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0,
                   "/printers/%s", queue.c_str());
  return uri;
}

std::string queueResource(const std::string& queue) {
  return "/printers/" + queue;
}

std::string ippText(ipp_t* ipp, const char* name) {
  ipp_attribute_t* attribute = ippFindAttribute(ipp, name, IPP_TAG_ZERO);
  const char* text = attribute ? ippGetString(attribute, 0, nullptr) : nullptr;
  return text ? text : "";
}

std::vector<std::string> ippTexts(ipp_t* ipp, const char* name) {
  std::vector<std::string> texts;
  ipp_attribute_t* attribute = ippFindAttribute(ipp, name, IPP_TAG_ZERO);
  for (int i = 0; attribute && i < ippGetCount(attribute); ++i) {
    if (const char* text = ippGetString(attribute, i, nullptr)) texts.emplace_back(text);
  }
  return texts;
}

int ippNumber(ipp_t* ipp, const char* name, int missing) {
  ipp_attribute_t* attribute = ippFindAttribute(ipp, name, IPP_TAG_ZERO);
  return attribute ? ippGetInteger(attribute, 0) : missing;
}

bool ippFlag(ipp_t* ipp, const char* name) {
  ipp_attribute_t* attribute = ippFindAttribute(ipp, name, IPP_TAG_BOOLEAN);
  return attribute && ippGetBoolean(attribute, 0);
}

}  // namespace cdinsert::cups
