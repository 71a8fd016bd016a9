#include "ports/render_port.h"

#include <sys/stat.h>
#include <unistd.h>
#include <optional>

#include "os/message_text.h"
#include "os/system_paths.h"
#include "ports/printer_forms.h"

namespace cdinsert::ports {

namespace {

constexpr const char* kRendererName = "cdinsert-render";
constexpr std::size_t kLongestPath = 1024;

std::string prefixOf(RenderFormat format) {
  return std::string(
      printerForm(format == RenderFormat::kPdf ? FormPort::kPdf : FormPort::kPng).prefix);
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
  // Without a '/', the name is looked up on PATH when the process starts.
  return kRendererName;
}

RenderPort::RenderPort(RenderFormat format, std::string outputPath, std::string renderer,
                       std::chrono::milliseconds timeOut)
    : RenderingPort(prefixOf(format) + outputPath, std::move(renderer), timeOut),
      format_(format),
      outputPath_(std::move(outputPath)) {}

// The renderer starts at the first byte, and takes the stream in pieces.
uint8_t RenderPort::deliver(uint8_t byte) {
  if (const uint8_t status = start(); status != kStatusReady) return status;
  return takeInPieces(byte, [this](std::span<const uint8_t> piece) { return feedRenderer(piece); });
}

uint8_t RenderPort::start() {
  struct stat found {};
  if (stat(outputPath_.c_str(), &found) == 0) {
    outputFound_ = true;
    outputDevice_ = found.st_dev;
    outputInode_ = found.st_ino;
  }
  // The renderer's own standard output stands for the descriptor named.
  const std::optional<int> own = os::ownDescriptor(outputPath_);
  const std::string path = own ? "-" : outputPath_;
  return startRenderer({flagOf(format_), "-o", path}, own.value_or(-1));
}

uint8_t RenderPort::completeJob() {
  return awaitRenderer();
}

bool RenderPort::jobDoneAnyway() const {
  struct stat now {};
  if (stat(outputPath_.c_str(), &now) != 0) return false;
  return !outputFound_ || now.st_dev != outputDevice_ || now.st_ino != outputInode_;
}

void RenderPort::release(bool) {
  stopRenderer();
}

// A job of several inserts counts them; a PNG job of several sheets names
// its first file and its last (an insert with its front card takes two).
std::string RenderPort::deliveredLine() const {
  std::string files = os::printable(outputPath_, kLongestPath);
  const std::string& lastFile = renderersLastFile();
  if (!lastFile.empty() && lastFile != outputPath_)
    files += " to " + os::printable(lastFile, kLongestPath);
  if (inserts() <= 1)
    return "cdinsert: the insert is in " + files +
           "; print it at actual size (100 %), not \"fit to page\"";
  return "cdinsert: the " + std::to_string(inserts()) + " inserts are in " + files +
         "; print them at actual size (100 %), not \"fit to page\"";
}

}  // namespace cdinsert::ports
