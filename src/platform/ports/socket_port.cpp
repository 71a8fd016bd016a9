#include "platform/ports/socket_port.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/ports/port_text.h"

namespace cdinsert::platform {

namespace {

constexpr uint8_t kFailureBits = kStatusOutOfPaper | kStatusIoError | kStatusTimeOut;

std::string answerReason(uint8_t status) {
  char text[48];
  std::snprintf(text, sizeof text, "printer answered status 0x%02X", status);
  return text;
}

// Connects a blocking socket; the send time-out bounds the wait for a
// listener whose queue is full. Returns 0 or the errno.
int connectBounded(int fd, const sockaddr_un& address, std::chrono::milliseconds timeOut) {
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(timeOut);
  const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(timeOut - seconds);
  const timeval limit{static_cast<time_t>(seconds.count()),
                      static_cast<suseconds_t>(micros.count())};
  if (setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit) < 0) return errno;
  int result = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
  while (result < 0 && errno == EINTR) {
    result = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    if (result < 0 && errno == EISCONN) result = 0;
  }
  return result < 0 ? errno : 0;
}

}  // namespace

SocketPort::SocketPort(std::string path, std::chrono::milliseconds timeOut)
    : PortBase("unix:" + path), path_(std::move(path)), timeOut_(timeOut) {}

std::string SocketPort::finish() {
  socket_.reset();
  return "";
}

uint8_t SocketPort::deliver(uint8_t byte) {
  if (!socket_.valid()) {
    if (const uint8_t status = connectSocket(); status != kStatusReady) return status;
  }
  const auto deadline = PortClock::now() + timeOut_;
  const int error = writeByteBefore(socket_.get(), byte, deadline, sendWithoutSigpipe);
  if (error == ETIMEDOUT)
    return fail(kStatusTimeOut, "printer took no byte within " + durationText(timeOut_));
  if (error != 0) return failWithError(kStatusIoError, error);
  return answer(deadline);
}

uint8_t SocketPort::connectSocket() {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path_.size() >= sizeof address.sun_path) return failWithError(kStatusTimeOut, ENAMETOOLONG);
  std::memcpy(address.sun_path, path_.data(), path_.size());
  UniqueFd fd(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!fd.valid()) return failWithError(kStatusIoError, errno);
  if (const int error = connectBounded(fd.get(), address, timeOut_); error != 0)
    return failWithError(kStatusTimeOut, error);
  if (const int error = makeNonBlocking(fd.get()); error != 0)
    return failWithError(kStatusIoError, error);
  socket_ = std::move(fd);
  return kStatusReady;
}

uint8_t SocketPort::answer(PortClock::time_point deadline) {
  uint8_t status = 0;
  const int error = readByteBefore(socket_.get(), status, deadline);
  if (error == ETIMEDOUT) return fail(kStatusTimeOut, "no answer within " + durationText(timeOut_));
  if (error == kEndOfStream) return fail(kStatusIoError, "connection closed");
  if (error != 0) return failWithError(kStatusIoError, error);
  if (status & kFailureBits) return fail(status, answerReason(status));
  return status;
}

}  // namespace cdinsert::platform
