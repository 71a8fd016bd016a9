/*
 * Gathers output in held_ and passes it on in large writes, or at commit() when the path is empty.
 * System failures become a RenderError through fail(). Under cairo's callback the exception is
 * stored instead, so throwIfFailed() has to be called after cairo has finished writing.
 */
#include "render/output_file.h"

#include <unistd.h>

#include "os/write_all.h"
#include "render/render_error.h"

namespace cdinsert::render {

std::string outputName(const std::string& path) {
  return path.empty() ? "standard output" : path;
}

OutputFile::OutputFile(const std::string& path)
    : name_(outputName(path)), toStandardOutput_(path.empty()) {
  if (path.empty()) return;
  if (const os::Outcome opened = file_.open(path, files::WholeFile::Blocking::kBlocking);
      !opened.ok())
    fail(opened.reason());
}

void OutputFile::write(const unsigned char* data, size_t length) {
  // With 60,000 bytes held, 10,000 more would pass 65,536, so the 60,000 go out first and the
  // 10,000 are then held.
  if (file_.isOpen() && held_.size() + length > kBufferSize) {
    flush();
    // A block this large skips the buffer; the flush before it keeps the bytes in order.
    if (length >= kBufferSize) return writeAll(file_.fd(), data, length);
  }
  if (held_.capacity() < kBufferSize) held_.reserve(kBufferSize);
  held_.append(reinterpret_cast<const char*>(data), length);
}

void OutputFile::flush() {
  writeAll(file_.fd(), reinterpret_cast<const unsigned char*>(held_.data()), held_.size());
  held_.clear();
}

void OutputFile::close() {
  if (!file_.isOpen()) return;
  flush();
  // Swapping releases the buffer's memory, which clear() would keep for every closed file awaiting
  // commit().
  std::string().swap(held_);
  if (const os::Outcome closed = file_.close(); !closed.ok()) fail(closed.reason());
}

void OutputFile::commit() {
  if (toStandardOutput_) {
    writeAll(STDOUT_FILENO, reinterpret_cast<const unsigned char*>(held_.data()), held_.size());
    held_.clear();
    return;
  }
  close();
  if (const os::Outcome committed = file_.commit(); !committed.ok()) fail(committed.reason());
}

void OutputFile::writeAll(int fd, const unsigned char* data, size_t length) const {
  if (const os::Outcome written = os::writeAll(fd, data, length); !written.ok())
    fail(written.reason());
}

cairo_status_t OutputFile::cairoWrite(void* file, const unsigned char* data, unsigned int length) {
  auto* self = static_cast<OutputFile*>(file);
  // Once a block has failed, later ones are refused, so the first exception is the one kept.
  if (self->failure_) return CAIRO_STATUS_WRITE_ERROR;
  try {
    self->write(data, length);
    return CAIRO_STATUS_SUCCESS;
  } catch (...) {
    self->failure_ = std::current_exception();
    return CAIRO_STATUS_WRITE_ERROR;
  }
}

void OutputFile::throwIfFailed() const {
  if (failure_) std::rethrow_exception(failure_);
}

void OutputFile::fail(const std::string& reason) const {
  throw RenderError(name_ + ": " + reason);
}

}  // namespace cdinsert::render
