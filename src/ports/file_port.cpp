#include "ports/file_port.h"

#include "os/message_text.h"

namespace cdinsert::ports {

namespace {
constexpr std::size_t kLongestPath = 1024;
}

FilePort::FilePort(std::string path, std::chrono::milliseconds timeOut)
    : PortBase("file:" + path, timeOut), path_(std::move(path)) {}

uint8_t FilePort::deliver(uint8_t byte) {
  if (!file_.isOpen()) {
    // Non-blocking, so that a FIFO without a reader fails at once and a
    // stalled one runs into the time-out; a regular file never waits.
    if (const os::Outcome opened = file_.open(path_, files::WholeFile::Blocking::kNonBlocking);
        !opened.ok())
      return fail(kStatusIoError, opened.reason());
    writer_ = pipeWriter();
    holdsBytes_ = file_.replacesTarget();
  }
  // One of the program's own descriptors keeps its flags, so it may block.
  const os::Outcome written = file_.sharesDescriptor()
                                  ? writeByteWhenReady(file_.fd(), byte, byteWait(), writer_)
                                  : writeByte(file_.fd(), byte, byteWait(), writer_);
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
