#include "ports/port_base.h"

#include "os/message_text.h"

namespace cdinsert::ports {

namespace {

// A port's name and reasons come from the user's setting and from other
// programs: never raw control bytes on the terminal.
constexpr std::size_t kLongestText = 1024;
constexpr uint8_t kFormFeed = 0x0c, kLineFeed = 0x0a;

}  // namespace

PortBase::PortBase(std::string name, std::chrono::milliseconds timeOut)
    : name_(os::printable(name, kLongestText)), timeOut_(timeOut) {}

uint8_t PortBase::sendByte(uint8_t byte) {
  if (failedStatus_ != 0) return failedStatus_;
  if (pieceWriter_) return gather(byte);
  startWait();
  return deliver(byte);
}

void PortBase::beginInsert(std::string_view title) {
  if (inserts_++ == 0) nameJob(title);
}

uint8_t PortBase::endJob() {
  if (failedStatus_ != 0) return failedStatus_;
  if (const uint8_t status = handOver(); status != kStatusReady) return status;
  startWait();
  const uint8_t status = completeJob();
  complete_ = failedStatus_ == 0;
  return status;
}

std::string PortBase::finish() {
  if (finished_) return "";
  finished_ = true;
  // What a job that never completed left in a piece goes with it.
  std::vector<uint8_t>().swap(piece_);
  release(complete_);
  return complete_ ? deliveredLine() : "";
}

void PortBase::startWait() {
  // An interrupt set by watchBreaks() takes effect here, from the next byte on.
  wait_ = PortWait(PortClock::now() + timeOut_, interrupt_);
}

uint8_t PortBase::takeInPieces(uint8_t byte, PieceWriter writer) {
  pieceWriter_ = std::move(writer);
  piece_.reserve(kPieceSize);
  return gather(byte);
}

// Where the output gets the bytes as they go, a page's form feed and the
// line end after it close the piece: an insert ends so.
uint8_t PortBase::gather(uint8_t byte) {
  piece_.push_back(byte);
  const bool pageEnded = pageEnding_ && byte == kLineFeed;
  if (byte == kFormFeed) pageEnding_ = true;
  if (pageEnded) pageEnding_ = false;
  if (piece_.size() < kPieceSize && !(pageEnded && !holdsBytes())) return kStatusReady;
  return handOver();
}

uint8_t PortBase::handOver() {
  if (piece_.empty()) return kStatusReady;
  startWait();
  const uint8_t status = pieceWriter_(piece_);
  piece_.clear();
  return status;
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
  // Zero means no failure yet, so only a nonzero status stops the bytes that follow.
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
