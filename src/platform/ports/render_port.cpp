/*
 * Pipes the printer bytes into a renderer process that writes the PDF or PNG. The first deliver()
 * starts the process, and each byte then gets its own time-out. finish() closes the pipe, which
 * tells the renderer that the stream has ended, and waits for it to exit.
 */
#include "platform/ports/render_port.h"

#include <unistd.h>
#include <cerrno>
#include <filesystem>

#include "platform/ports/port_text.h"

namespace cdinsert::platform {

namespace {

constexpr const char* kRendererName = "cdinsert-render";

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
  // Without a slash the name is looked up on PATH when the process starts, so a missing renderer
  // shows up only at the first byte.
  return kRendererName;
}

// The base is initialised before the members, so outputPath is still whole when the port's name is
// built from it and is moved from afterwards.
RenderPort::RenderPort(RenderFormat format, std::string outputPath, std::string renderer,
                       std::chrono::milliseconds timeOut, std::chrono::milliseconds rendererWait)
    : PortBase(prefixOf(format) + outputPath),
      format_(format),
      outputPath_(std::move(outputPath)),
      renderer_(std::move(renderer)),
      timeOut_(timeOut),
      rendererWait_(rendererWait) {}

// Destroying process_ stops a running renderer at once, so finish() runs first to give it time to
// write its output. The message is lost here; a caller that wants it calls finish() itself.
RenderPort::~RenderPort() {
  finish();
}

std::string RenderPort::finish() {
  const std::string problem = process_.finish(rendererWait_);
  return problem.empty() ? "" : "cdinsert: printer " + name() + ": " + problem;
}

uint8_t RenderPort::deliver(uint8_t byte) {
  if (!process_.started()) {
    if (const int error = process_.start(renderer_, {flagOf(format_), "-o", outputPath_}))
      return fail(kStatusIoError, "cannot start " + renderer_ + ": " + errorText(error));
    writer_ = pipeWriter();
  }
  const int error = writeByteBefore(process_.input(), byte, PortClock::now() + timeOut_, writer_);
  if (error == ETIMEDOUT)
    return fail(kStatusTimeOut, "renderer took no byte within " + durationText(timeOut_));
  if (error != 0) return failWithError(kStatusIoError, error);
  return kStatusReady;
}

}  // namespace cdinsert::platform
