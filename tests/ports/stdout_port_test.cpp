#include "ports/stdout_port.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <chrono>

#include "os/unique_fd.h"
#include "ports/port_fixtures.h"

namespace cdinsert::ports {
namespace {

using namespace std::chrono_literals;

struct Pipe {
  std::array<int, 2> fds{-1, -1};
  Pipe() { EXPECT_EQ(pipe2(fds.data(), O_CLOEXEC), 0); }
  ~Pipe() {
    for (const int fd : fds)
      if (fd >= 0) close(fd);
  }
  void closeReader() {
    close(fds[0]);
    // Marks the end as closed, so the destructor does not close a number that may since belong to
    // another descriptor.
    fds[0] = -1;
  }
  // Fills the pipe without waiting, so that the next byte has no room.
  void fill() {
    const int flags = fcntl(fds[1], F_GETFL);
    fcntl(fds[1], F_SETFL, flags | O_NONBLOCK);
    const std::string block(4096, 'f');
    while (write(fds[1], block.data(), block.size()) > 0) {
    }
    // A pipe can refuse a whole 4096-byte block while it still has a little room, so single bytes
    // take up the rest.
    while (write(fds[1], "f", 1) > 0) {
    }
    // Puts the original blocking mode back, so the port meets the descriptor as a caller would
    // hand it over.
    fcntl(fds[1], F_SETFL, flags);
  }
};

// What is waiting to be read from `fd` now.
std::string readable(int fd) {
  std::string got;
  pollfd ready{fd, POLLIN, 0};
  char byte;
  while (poll(&ready, 1, 0) == 1 && (ready.revents & POLLIN) != 0 && read(fd, &byte, 1) == 1)
    got += byte;
  return got;
}

void sendAll(PrinterPort& port, const std::string& bytes) {
  for (const char byte : bytes) ASSERT_EQ(port.sendByte(static_cast<uint8_t>(byte)), kStatusReady);
}

// A pipe gets the stream in pieces: each page as it ends (its form feed
// and the line end after it), the rest at the end of the job.
TEST(StdoutPort, APipeGetsEachPageWhenItEnds) {
  Pipe out;
  StdoutPort port(out.fds[1]);
  sendAll(port, "\x1bG\r\n");
  EXPECT_EQ(readable(out.fds[0]), "") << "held until the page ends";
  sendAll(port, "\x0c\r\n");
  EXPECT_EQ(readable(out.fds[0]), "\x1bG\r\n\x0c\r\n");
  sendAll(port, "A");
  EXPECT_EQ(readable(out.fds[0]), "");
  EXPECT_EQ(port.endJob(), kStatusReady);
  EXPECT_EQ(readable(out.fds[0]), "A");
  EXPECT_EQ(port.name(), "standard output");
  EXPECT_EQ(fcntl(out.fds[1], F_GETFL) & O_NONBLOCK, 0) << "the caller's flags changed";
}

// A socket, like a terminal or a device, answers for each byte: each is
// written as it comes.
TEST(StdoutPort, ASocketGetsEachByteAsItComes) {
  int ends[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
  os::UniqueFd reader(ends[0]), writer(ends[1]);
  StdoutPort port(writer.get());
  for (const char byte : std::string("\x1bG\r\n")) {
    EXPECT_EQ(port.sendByte(static_cast<uint8_t>(byte)), kStatusReady);
    EXPECT_EQ(readable(reader.get()), std::string(1, byte)) << "nothing may wait in a buffer";
  }
  EXPECT_EQ(port.endJob(), kStatusReady);
}

TEST(StdoutPort, AReaderThatWentAwayIsAnIoError) {
  Pipe out;
  out.closeReader();
  StdoutPort port(out.fds[1]);
  EXPECT_EQ(port.sendByte('a'), kStatusReady) << "held in a piece";
  EXPECT_EQ(port.endJob(), kStatusIoError);
  EXPECT_EQ(port.failureReason(), "Broken pipe");
  EXPECT_EQ(port.sendByte('b'), kStatusIoError) << "a failure stays";
}

TEST(StdoutPort, AReaderThatTakesNothingTimesOutAndABreakEndsTheWaitAtOnce) {
  Pipe out;
  out.fill();
  test::PipeInterrupt interrupt;
  StdoutPort slow(out.fds[1], 100ms);
  slow.watchBreaks(interrupt);
  EXPECT_EQ(slow.sendByte('a'), kStatusReady) << "held in a piece";
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(slow.endJob(), kStatusTimeOut);
  EXPECT_GE(std::chrono::steady_clock::now() - start, 100ms);
  EXPECT_EQ(slow.failureReason(), "nothing taken within 100 ms");
  EXPECT_EQ(slow.finish(), "");

  StdoutPort waiting(out.fds[1], 60s);
  waiting.watchBreaks(interrupt);
  EXPECT_EQ(waiting.sendByte('a'), kStatusReady);
  interrupt.requestBreak();
  start = std::chrono::steady_clock::now();
  EXPECT_EQ(waiting.endJob(), kStatusTimeOut);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
  EXPECT_EQ(waiting.failureReason(), "") << "a break has no reason to tell";
}

}  // namespace
}  // namespace cdinsert::ports
