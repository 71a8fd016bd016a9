#pragma once
#include <sys/types.h>
#include <chrono>
#include <cstdint>

namespace cdinsert::platform {

using PortClock = std::chrono::steady_clock;

// Owns one file descriptor and closes it.
class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fd_(fd) {}
  UniqueFd(UniqueFd&& other) noexcept : fd_(other.release()) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept;
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;
  ~UniqueFd() { reset(); }

  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  int release();
  void reset(int fd = -1);

 private:
  int fd_ = -1;
};

// One attempt to write one byte, as write(2) answers it, except that a broken
// pipe or closed connection gives EPIPE and never a SIGPIPE.
using ByteWriter = ssize_t (*)(int fd, uint8_t byte);
ssize_t writeWithoutSigpipe(int fd, uint8_t byte);
ssize_t sendWithoutSigpipe(int socket, uint8_t byte);
// The writer for a pipe or file from now on: a plain write, one system call
// a byte, while SIGPIPE is ignored (as cdinsert ignores it for its runs);
// otherwise writeWithoutSigpipe.
ByteWriter pipeWriter();

// Transfers one byte through a non-blocking descriptor, waiting for it until
// the deadline. Returns 0 when done, ETIMEDOUT when the deadline came first,
// kEndOfStream when the other side closed (reading), else the errno.
inline constexpr int kEndOfStream = -1;
int writeByteBefore(int fd, uint8_t byte, PortClock::time_point deadline, ByteWriter writer);
int readByteBefore(int fd, uint8_t& byte, PortClock::time_point deadline);

// Sets O_NONBLOCK; returns 0 or the errno.
int makeNonBlocking(int fd);

}  // namespace cdinsert::platform
