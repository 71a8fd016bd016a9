#include "render/stream_input.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "render/render_error.h"

namespace cdinsert::render {

namespace {

constexpr int kStopSignals[] = {SIGTERM, SIGINT, SIGQUIT, SIGHUP};

volatile sig_atomic_t stopSignal = 0;

void onStopSignal(int signal) {
  stopSignal = signal;
}

bool fedByAProgram(int fd) {
  struct stat info;
  return fstat(fd, &info) == 0 && (S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode));
}

}  // namespace

StreamInput::StreamInput(const std::string& path)
    : name_(path.empty() ? "standard input" : path), fd_(STDIN_FILENO) {
  if (!path.empty()) fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) throw RenderError(name_ + ": " + std::strerror(errno));
  watchSignals();
}

StreamInput::~StreamInput() {
  if (fd_ != STDIN_FILENO) ::close(fd_);
}

// The stop signals stay blocked except while waiting for input, so that one
// arriving at any moment ends the wait at once.
void StreamInput::watchSignals() {
  struct sigaction stop {};
  stop.sa_handler = onStopSignal;
  sigemptyset(&stop.sa_mask);
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  const bool piped = fedByAProgram(fd_);
  sigset_t blocked;
  sigemptyset(&blocked);
  for (const int signal : kStopSignals) {
    sigaction(signal, signal == SIGTERM || !piped ? &stop : &ignore, nullptr);
    sigaddset(&blocked, signal);
  }
  sigprocmask(SIG_BLOCK, &blocked, &waitMask_);
  for (const int signal : kStopSignals) sigdelset(&waitMask_, signal);
}

std::string_view StreamInput::next() {
  for (;;) {
    if (stopped()) return {};
    pollfd input{.fd = fd_, .events = POLLIN, .revents = 0};
    if (ppoll(&input, 1, nullptr, &waitMask_) < 0) {
      if (errno == EINTR) continue;
      throw RenderError(name_ + ": " + std::strerror(errno));
    }
    const ssize_t length = ::read(fd_, buffer_.data(), buffer_.size());
    if (length >= 0) return {buffer_.data(), static_cast<size_t>(length)};
    if (errno != EINTR && errno != EAGAIN) throw RenderError(name_ + ": " + std::strerror(errno));
  }
}

// A signal that came while the stream was being read waits, blocked, for the
// next wait for input; it counts at once.
bool StreamInput::stopped() const {
  if (stopSignal) return true;
  sigset_t pending;
  sigpending(&pending);
  for (const int signal : kStopSignals) {
    if (sigismember(&pending, signal)) return true;
  }
  return false;
}

}  // namespace cdinsert::render
