#include "render/stream_input.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "render/render_error.h"

namespace cdinsert::render {

StreamInput::StreamInput(const std::string& path)
    : name_(path.empty() ? "standard input" : path), fd_(STDIN_FILENO) {
  if (!path.empty()) fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) fail(errno);
  struct stat info {};
  const bool known = fstat(fd_, &info) == 0;
  const bool piped = known && (S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode));
  if (piped)
    stops_.emplace(std::initializer_list<int>{SIGTERM},
                   std::initializer_list<int>{SIGINT, SIGQUIT, SIGHUP});
  else
    stops_.emplace(std::initializer_list<int>{SIGTERM, SIGINT, SIGQUIT, SIGHUP},
                   std::initializer_list<int>{});
  if (known && S_ISREG(info.st_mode)) {
    readFirst_ = fd_;
  } else if (known && S_ISFIFO(info.st_mode)) {
    // The same pipe, opened anew: its flags are its own, and the writer's
    // description keeps its own.
    const std::string own = "/proc/self/fd/" + std::to_string(fd_);
    ownPipe_.reset(::open(own.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    readFirst_ = ownPipe_.get();
  }
}

StreamInput::~StreamInput() {
  if (fd_ != STDIN_FILENO) ::close(fd_);
}

// A stop signal is held back except while the stream is waited for, so that
// one arriving at any moment ends the wait at once.
std::string_view StreamInput::next() {
  for (;;) {
    if (stopped()) return {};
    const long length = readBlock();
    if (length >= 0) return {buffer_.data(), static_cast<std::size_t>(length)};
    if (errno == EINTR) continue;
    if (errno != EAGAIN) fail(errno);
    if (const os::Outcome waited = stops_->waitReadable(fd_);
        !waited.ok() && waited.kind() != os::Outcome::Kind::kBreak)
      fail(waited.error());
  }
}

long StreamInput::readBlock() {
  if (readFirst_ >= 0) return ::read(readFirst_, buffer_.data(), buffer_.size());
  if (const os::Outcome waited = stops_->waitReadable(fd_); !waited.ok()) {
    if (waited.kind() != os::Outcome::Kind::kBreak) fail(waited.error());
    errno = EINTR;  // looked at again: stopped
    return -1;
  }
  return ::read(fd_, buffer_.data(), buffer_.size());
}

void StreamInput::fail(int error) const {
  throw RenderError(name_ + ": " + std::strerror(error));
}

}  // namespace cdinsert::render
