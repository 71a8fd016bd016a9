/*
 * Sends each printer byte over a Unix stream socket and waits for one status byte in return before
 * the next may go. The first deliver() connects, and the socket then serves the later bytes until
 * release() closes it. An answer with a failure bit set ends the job just as a broken connection
 * does.
 */
#include "platform/ports/socket_port.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace cdinsert::platform {

namespace {

// One of these bits is enough to make an answer a failure; other bits are passed back to the
// caller as they are.
constexpr uint8_t kFailureBits = kStatusOutOfPaper | kStatusIoError | kStatusTimeOut;
// A listener whose queue is full refuses a non-blocking connect at once and
// offers nothing to poll: the connect is tried again after this pause.
constexpr std::chrono::milliseconds kConnectRetry{10};

std::string answerReason(uint8_t status) {
  // The text takes 28 characters and a terminating zero, so 48 bytes are enough.
  char text[48];
  std::snprintf(text, sizeof text, "printer answered status 0x%02X", status);
  return text;
}

// After a connect that finished in the background, SO_ERROR holds its outcome: 0 or the errno.
int socketError(int fd) {
  int error = 0;
  socklen_t size = sizeof error;
  if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) < 0) return errno;
  return error;
}

// Connects a non-blocking socket within `wait`. Returns 0, ETIMEDOUT,
// kBreakAsked or the errno.
int connectWithin(int fd, const sockaddr_un& address, PortWait& wait) {
  for (;;) {
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) return 0;
    const int error = errno;
    if (error == EISCONN) return 0;
    if (error == EINPROGRESS || error == EALREADY || error == EINTR) {
      // The connect goes on in the background, even after EINTR, so it is waited for and not
      // called again. Becoming writable only means that it has ended, well or badly, which
      // socketError() then tells.
      if (const int waited = wait.until(fd, POLLOUT); waited != 0) return waited;
      return socketError(fd);
    }
    if (error != EAGAIN) return error;
    // The same wait object serves every round, so the retries share one limit.
    if (const int waited = wait.pause(kConnectRetry); waited != 0) return waited;
  }
}

}  // namespace

SocketPort::SocketPort(std::string path, std::chrono::milliseconds timeOut)
    : PortBase("unix:" + path, timeOut), path_(std::move(path)) {}

void SocketPort::release(bool) {
  socket_.reset();
}

uint8_t SocketPort::deliver(uint8_t byte) {
  if (!socket_.valid()) {
    if (const uint8_t status = connectSocket(); status != kStatusReady) return status;
  }
  const uint8_t status = writeByteTo(socket_.get(), byte, sendWithoutSigpipe, "printer took no byte");
  return status == kStatusReady ? answer() : status;
}

uint8_t SocketPort::connectSocket() {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The longest path accepted is one byte shorter than sun_path. The address was zeroed above, so
  // the copied path stays zero-terminated.
  if (path_.size() >= sizeof address.sun_path) return failWithError(kStatusTimeOut, ENAMETOOLONG);
  std::memcpy(address.sun_path, path_.data(), path_.size());
  UniqueFd fd(socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
  if (!fd.valid()) return failWithError(kStatusIoError, errno);
  const int result = connectWithin(fd.get(), address, byteWait());
  if (result == ETIMEDOUT || result == kBreakAsked) return failWait(result, "no connection");
  if (result != 0) return failWithError(kStatusTimeOut, result);
  // Stored only once connected, so a valid socket_ means a usable connection; on the returns
  // above, fd closes itself.
  socket_ = std::move(fd);
  return kStatusReady;
}

uint8_t SocketPort::answer() {
  uint8_t status = 0;
  const int result = readByte(socket_.get(), status, byteWait());
  if (result == kEndOfStream) return fail(kStatusIoError, "connection closed");
  if (result != 0) return failWait(result, "no answer");
  // Going through fail() makes the failure stick: later bytes get this same status and are not
  // sent.
  if (status & kFailureBits) return fail(status, answerReason(status));
  return status;
}

}  // namespace cdinsert::platform
