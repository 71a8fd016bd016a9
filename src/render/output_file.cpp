#include "render/output_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "render/render_error.h"

namespace cdinsert::render {

OutputFile::OutputFile(const std::string& path)
    : name_(path.empty() ? "standard output" : path), fd_(STDOUT_FILENO), owned_(!path.empty()) {
  if (!owned_) return;
  fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd_ < 0) fail(errno);
}

OutputFile::~OutputFile() {
  if (owned_ && fd_ >= 0) ::close(fd_);
}

void OutputFile::write(const unsigned char* data, size_t length) {
  while (length > 0) {
    const ssize_t written = ::write(fd_, data, length);
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) fail(errno);
    data += written;
    length -= static_cast<size_t>(written);
  }
}

void OutputFile::close() {
  if (!owned_ || fd_ < 0) return;
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) fail(errno);
}

cairo_status_t OutputFile::cairoWrite(void* file, const unsigned char* data, unsigned int length) {
  auto* self = static_cast<OutputFile*>(file);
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

void OutputFile::fail(int error) const {
  throw RenderError(name_ + ": " + std::strerror(error));
}

}  // namespace cdinsert::render
