#include "ports/rendering_port.h"

#include <cerrno>

namespace cdinsert::ports {

RenderingPort::RenderingPort(std::string name, std::string renderer,
                             std::chrono::milliseconds timeOut)
    : PortBase(std::move(name), timeOut), renderer_(std::move(renderer)) {}

uint8_t RenderingPort::startRenderer(const std::vector<std::string>& arguments, int output) {
  const os::Outcome started = process_.start(renderer_, arguments, output);
  if (!started.ok()) return fail(kStatusIoError, started.reason());
  writer_ = pipeWriter();
  return kStatusReady;
}

uint8_t RenderingPort::feedRenderer(std::span<const uint8_t> bytes) {
  const os::Outcome written = writeAll(process_.input(), bytes, byteWait(), writer_);
  if (written.error() == EPIPE) {
    // The renderer has gone: how it ended says more than the broken pipe.
    const uint8_t status = awaitRenderer();
    return status == kStatusReady ? failWithError(kStatusIoError, EPIPE) : status;
  }
  return written.ok() ? kStatusReady : failWait(written, "renderer took no byte");
}

uint8_t RenderingPort::awaitRenderer() {
  const os::Outcome exit = process_.awaitExit(byteWait());
  if (exit.kind() == os::Outcome::Kind::kBreak || exit.kind() == os::Outcome::Kind::kTimedOut) {
    // Still running, it may have put the file in place a moment before:
    // stopped, it changes nothing more, and the file tells which way it went.
    process_.stop();
    if (process_.exitedCleanly() || jobDoneAnyway()) return kStatusReady;
  }
  if (!exit.ok()) return failWait(exit, "renderer did not finish");
  lastFile_ = process_.lastFile();
  return kStatusReady;
}

}  // namespace cdinsert::ports
