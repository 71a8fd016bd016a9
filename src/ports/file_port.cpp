#include "ports/file_port.h"

#include <sys/stat.h>

#include "os/message_text.h"
#include "ports/printer_forms.h"

namespace cdinsert::ports {

namespace {

constexpr std::size_t kLongestPath = 1024;

// A regular file or a pipe takes whatever it is given; a device or a
// terminal answers for each byte.
bool takesPieces(int fd) {
  struct stat info {};
  return fstat(fd, &info) == 0 && (S_ISREG(info.st_mode) || S_ISFIFO(info.st_mode));
}

}  // namespace

FilePort::FilePort(std::string path, std::chrono::milliseconds timeOut)
    : PortBase(std::string(printerForm(FormPort::kFile).prefix) + path, timeOut),
      path_(std::move(path)) {}

uint8_t FilePort::deliver(uint8_t byte) {
  if (!file_.isOpen()) {
    // Non-blocking, so that a FIFO without a reader fails at once and a
    // stalled one runs into the time-out; a regular file never waits.
    if (const os::Outcome opened = file_.open(path_, files::WholeFile::Blocking::kNonBlocking);
        !opened.ok())
      return fail(kStatusIoError, opened.reason());
    writer_ = pipeWriter();
    holdsBytes_ = file_.replacesTarget();
    if (takesPieces(file_.fd()))
      return takeInPieces(byte, [this](std::span<const uint8_t> piece) { return write(piece); });
  }
  return write({&byte, 1});
}

uint8_t FilePort::write(std::span<const uint8_t> bytes) {
  // One of the program's own descriptors keeps its flags, so it may block.
  const os::Outcome written = file_.sharesDescriptor()
                                  ? writeWhenReady(file_.fd(), bytes, byteWait(), writer_)
                                  : writeAll(file_.fd(), bytes, byteWait(), writer_);
  if (written.ok()) return kStatusReady;
  // A failed write (disk full, file too large) leaves no partial file.
  file_.abandon();
  return failWait(written, "nothing taken");
}

uint8_t FilePort::completeJob() {
  if (!file_.isOpen()) return kStatusReady;
  const os::Outcome committed = file_.commit();
  return committed.ok() ? kStatusReady : fail(kStatusIoError, committed.reason());
}

void FilePort::release(bool) {
  file_.abandon();
}

std::string FilePort::deliveredLine() const {
  const std::size_t held = inserts();
  return "cdinsert: the printer stream" +
         (held > 1 ? " of the " + std::to_string(held) + " inserts" : std::string()) + " is in " +
         os::printable(path_, kLongestPath);
}

}  // namespace cdinsert::ports
