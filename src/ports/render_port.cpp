#include "ports/render_port.h"

#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <optional>

#include "os/message_text.h"
#include "os/system_paths.h"

namespace cdinsert::ports {

namespace {

constexpr const char* kRendererName = "cdinsert-render";
constexpr std::size_t kLongestPath = 1024;

const char* prefixOf(RenderFormat format) {
  return format == RenderFormat::kPdf ? "pdf:" : "png:";
}

const char* flagOf(RenderFormat format) {
  return format == RenderFormat::kPdf ? "--pdf" : "--png";
}

}  // namespace

std::string findRenderer() {
  if (const auto folder = os::executableFolder()) {
    const std::string beside = *folder + "/" + kRendererName;
    if (access(beside.c_str(), X_OK) == 0) return beside;
  }
  return kRendererName;
}

RenderPort::RenderPort(RenderFormat format, std::string outputPath, std::string renderer,
                       std::chrono::milliseconds timeOut)
    : PortBase(prefixOf(format) + outputPath, timeOut),
      format_(format),
      outputPath_(std::move(outputPath)),
      renderer_(std::move(renderer)) {}

uint8_t RenderPort::deliver(uint8_t byte) {
  if (!process_.started()) {
    if (const uint8_t status = startRenderer(); status != kStatusReady) return status;
  }
  const os::Outcome written = writeByte(process_.input(), byte, byteWait(), writer_);
  if (written.error() == EPIPE) {
    // The renderer has gone: how it ended says more than the broken pipe.
    const uint8_t status = awaitRenderer();
    return status == kStatusReady ? failWithError(kStatusIoError, EPIPE) : status;
  }
  return written.ok() ? kStatusReady : failWait(written, "renderer took no byte");
}

uint8_t RenderPort::startRenderer() {
  struct stat found {};
  if (stat(outputPath_.c_str(), &found) == 0) {
    outputFound_ = true;
    outputDevice_ = found.st_dev;
    outputInode_ = found.st_ino;
  }
  // The renderer's own standard output stands for the descriptor named.
  const std::optional<int> own = os::ownDescriptor(outputPath_);
  const std::string path = own ? "-" : outputPath_;
  const os::Outcome started =
      process_.start(renderer_, {flagOf(format_), "-o", path}, own.value_or(-1));
  if (!started.ok()) return fail(kStatusIoError, started.reason());
  writer_ = pipeWriter();
  return kStatusReady;
}

uint8_t RenderPort::completeJob() {
  return awaitRenderer();
}

uint8_t RenderPort::awaitRenderer() {
  const os::Outcome exit = process_.awaitExit(byteWait());
  if (exit.kind() == os::Outcome::Kind::kBreak || exit.kind() == os::Outcome::Kind::kTimedOut) {
    // Still running, it may have put the file in place a moment before:
    // stopped, it changes nothing more, and the file tells which way it went.
    process_.stop();
    if (process_.exitedCleanly() || outputReplaced()) return kStatusReady;
  }
  if (!exit.ok()) return failWait(exit, "renderer did not finish");
  lastFile_ = process_.lastFile();
  return kStatusReady;
}

bool RenderPort::outputReplaced() const {
  struct stat now {};
  if (stat(outputPath_.c_str(), &now) != 0) return false;
  return !outputFound_ || now.st_dev != outputDevice_ || now.st_ino != outputInode_;
}

void RenderPort::release(bool) {
  process_.stop();
}

// A job of several inserts counts them; a PNG job of several sheets names
// its first file and its last.
std::string RenderPort::deliveredLine() const {
  std::string files = os::printable(outputPath_, kLongestPath);
  if (!lastFile_.empty() && lastFile_ != outputPath_)
    files += " to " + os::printable(lastFile_, kLongestPath);
  if (inserts() <= 1)
    return "cdinsert: the insert is in " + files +
           "; print it at actual size (100 %), not \"fit to page\"";
  return "cdinsert: the " + std::to_string(inserts()) + " inserts are in " + files +
         "; print them at actual size (100 %), not \"fit to page\"";
}

}  // namespace cdinsert::ports
