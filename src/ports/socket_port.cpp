#include "ports/socket_port.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "ports/printer_forms.h"

namespace cdinsert::ports {

namespace {

constexpr uint8_t kFailureBits = kStatusOutOfPaper | kStatusIoError | kStatusTimeOut;
// A listener whose queue is full refuses a non-blocking connect at once and
// offers nothing to poll: the connect is tried again after this pause.
constexpr std::chrono::milliseconds kConnectRetry{10};
// How long the read of an answer blocks before the wait turns to polling
// with the break watch. Blocking in the read makes a byte two system calls
// (send, read) where the answer comes at once, as it nearly always does.
constexpr std::chrono::milliseconds kAnswerSlice{50};

std::string answerReason(uint8_t status) {
  char text[48];
  std::snprintf(text, sizeof text, "printer answered status 0x%02X", status);
  return text;
}

os::Outcome socketError(int fd) {
  int error = 0;
  socklen_t size = sizeof error;
  if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) < 0) error = errno;
  return error == 0 ? os::Outcome() : os::Outcome::systemError(error);
}

// Connects a non-blocking socket within `wait`.
os::Outcome connectWithin(int fd, const sockaddr_un& address, PortWait& wait) {
  for (;;) {
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) return {};
    const int error = errno;
    if (error == EISCONN) return {};
    if (error == EINPROGRESS || error == EALREADY || error == EINTR) {
      if (os::Outcome waited = wait.until(fd, POLLOUT); !waited.ok()) return waited;
      return socketError(fd);
    }
    if (error != EAGAIN) return os::Outcome::systemError(error);
    if (os::Outcome waited = wait.pause(kConnectRetry); !waited.ok()) return waited;
  }
}

// Makes the connected socket block, for reads of at most `slice`; sends
// still never block (MSG_DONTWAIT).
os::Outcome readInSlices(int fd, std::chrono::milliseconds slice) {
  const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(slice).count();
  const timeval limit{static_cast<time_t>(micros / 1'000'000),
                      static_cast<suseconds_t>(micros % 1'000'000)};
  if (setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit) < 0)
    return os::Outcome::systemError(errno);
  const int flags = fcntl(fd, F_GETFL);
  if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) < 0)
    return os::Outcome::systemError(errno);
  return {};
}

// Reads the answer: first a read that blocks for one slice at most (a signal
// ends it early), then, for a late answer, waits that poll with the break
// watch.
os::Outcome readAnswer(int fd, uint8_t& answer, PortWait& wait) {
  ssize_t got = recv(fd, &answer, 1, 0);
  for (;;) {
    if (got == 1) return {};
    if (got == 0) return os::Outcome::closed();
    if (errno != EINTR && errno != EAGAIN) return os::Outcome::systemError(errno);
    if (os::Outcome waited = wait.until(fd, POLLIN); !waited.ok()) return waited;
    got = recv(fd, &answer, 1, MSG_DONTWAIT);
  }
}

}  // namespace

SocketPort::SocketPort(std::string path, std::chrono::milliseconds timeOut)
    : PortBase(std::string(printerForm(FormPort::kSocket).prefix) + path, timeOut),
      path_(std::move(path)) {}

void SocketPort::release(bool) {
  socket_.reset();
}

uint8_t SocketPort::deliver(uint8_t byte) {
  if (!socket_.valid()) {
    if (const uint8_t status = connectSocket(); status != kStatusReady) return status;
  }
  const uint8_t status =
      writeByteTo(socket_.get(), byte, sendWithoutSigpipe, "printer took no byte");
  return status == kStatusReady ? answer() : status;
}

uint8_t SocketPort::connectSocket() {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path_.size() >= sizeof address.sun_path) return failWithError(kStatusTimeOut, ENAMETOOLONG);
  std::memcpy(address.sun_path, path_.data(), path_.size());
  os::UniqueFd fd(socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
  if (!fd.valid()) return failWithError(kStatusIoError, errno);
  const os::Outcome connected = connectWithin(fd.get(), address, byteWait());
  // A socket that cannot be connected is no printer there: a time-out too.
  if (connected.kind() == os::Outcome::Kind::kFailed)
    return fail(kStatusTimeOut, connected.reason());
  if (!connected.ok()) return failWait(connected, "no connection");
  if (os::Outcome slices = readInSlices(fd.get(), std::min(kAnswerSlice, timeOut())); !slices.ok())
    return failWait(slices, "");
  socket_ = std::move(fd);
  return kStatusReady;
}

uint8_t SocketPort::answer() {
  uint8_t status = 0;
  if (os::Outcome read = readAnswer(socket_.get(), status, byteWait()); !read.ok())
    return failWait(read, "no answer");
  if (status & kFailureBits) return fail(status, answerReason(status));
  return status;
}

}  // namespace cdinsert::ports
