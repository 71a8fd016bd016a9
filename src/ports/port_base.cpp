#include "ports/port_base.h"

#include "os/message_text.h"

namespace cdinsert::ports {

namespace {

// A port's name and reasons come from the user's setting and from other
// programs: never raw control bytes on the terminal.
constexpr std::size_t kLongestText = 1024;

}  // namespace

PortBase::PortBase(std::string name, std::chrono::milliseconds timeOut)
    : name_(os::printable(name, kLongestText)), timeOut_(timeOut) {}

uint8_t PortBase::sendByte(uint8_t byte) {
  if (failedStatus_ != 0) return failedStatus_;
  startWait();
  return deliver(byte);
}

void PortBase::beginInsert(std::string_view title) {
  if (inserts_++ == 0) nameJob(title);
}

uint8_t PortBase::endJob() {
  if (failedStatus_ != 0) return failedStatus_;
  startWait();
  const uint8_t status = completeJob();
  complete_ = failedStatus_ == 0;
  return status;
}

std::string PortBase::finish() {
  if (finished_) return "";
  finished_ = true;
  release(complete_);
  return complete_ ? deliveredLine() : "";
}

void PortBase::startWait() {
  wait_ = PortWait(PortClock::now() + timeOut_, interrupt_);
}

uint8_t PortBase::writeByteTo(int fd, uint8_t byte, Writer writer, std::string_view late) {
  const os::Outcome written = writeByte(fd, byte, wait_, writer);
  return written.ok() ? kStatusReady : failWait(written, late);
}

uint8_t PortBase::failWait(const os::Outcome& outcome, std::string_view late) {
  switch (outcome.kind()) {
    case os::Outcome::Kind::kDone:
      return kStatusReady;
    case os::Outcome::Kind::kBreak:
      return fail(kStatusTimeOut, "");
    case os::Outcome::Kind::kTimedOut:
      return fail(kStatusTimeOut, std::string(late) + " within " + os::durationText(timeOut_));
    case os::Outcome::Kind::kClosed:
    case os::Outcome::Kind::kFailed:
      break;
  }
  return fail(kStatusIoError, outcome.reason());
}

uint8_t PortBase::fail(uint8_t status, std::string reason) {
  failedStatus_ = status;
  reason_ = os::printable(reason, kLongestText);
  return status;
}

uint8_t PortBase::failWithError(uint8_t status, int error) {
  return fail(status, os::errorText(error));
}

void PortBase::rename(std::string_view name) {
  name_ = os::printable(name, kLongestText);
}

}  // namespace cdinsert::ports
