#include "ports/render_port.h"

#include <unistd.h>
#include <cerrno>
#include <filesystem>

#include "os/message_text.h"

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
  std::error_code error;
  const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error) {
    const std::string beside = (self.parent_path() / kRendererName).string();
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
    if (const int error = process_.start(renderer_, {flagOf(format_), "-o", outputPath_}))
      return fail(kStatusIoError, "cannot start " + renderer_ + ": " + os::errorText(error));
    writer_ = pipeWriter();
  }
  const int result = writeByte(process_.input(), byte, byteWait(), writer_);
  if (result == EPIPE) {
    // The renderer has gone: how it ended says more than the broken pipe.
    const uint8_t status = failRenderer();
    return status == kStatusReady ? failWithError(kStatusIoError, EPIPE) : status;
  }
  return result == 0 ? kStatusReady : failWait(result, "renderer took no byte");
}

uint8_t RenderPort::completeJob() {
  return failRenderer();
}

// The renderer's input is closed: its exit, and how it went, is the answer.
uint8_t RenderPort::failRenderer() {
  const int result = process_.awaitExit(byteWait());
  if (result != 0) return failWait(result, "renderer did not finish");
  const std::string failure = process_.failure();
  if (!failure.empty()) return fail(kStatusIoError, failure);
  lastFile_ = process_.lastFile();
  return kStatusReady;
}

void RenderPort::release(bool) {
  process_.stop();
}

// A PNG job of several sheets names its first file and its last.
std::string RenderPort::deliveredLine() const {
  const std::string first = os::printable(outputPath_, kLongestPath);
  if (lastFile_.empty() || lastFile_ == outputPath_)
    return "cdinsert: the insert is in " + first +
           "; print it at actual size (100 %), not \"fit to page\"";
  return "cdinsert: the inserts are in " + first + " to " + os::printable(lastFile_, kLongestPath) +
         "; print them at actual size (100 %), not \"fit to page\"";
}

}  // namespace cdinsert::ports
