/*
 * Drives StdoutPort over a real pipe in place of standard output, covering a reader that keeps up,
 * one that has gone and one that takes nothing. The tests hold both ends of the pipe, and the port
 * is given the number of the write end. Filling the pipe beforehand makes the port wait, which
 * lets the deadline and the break be timed separately.
 */
#include "ports/stdout_port.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <chrono>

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

TEST(StdoutPort, WritesEachByteAsItComes) {
  Pipe out;
  StdoutPort port(out.fds[1]);
  for (const char byte : std::string("\x1bG\r\n")) {
    EXPECT_EQ(port.sendByte(static_cast<uint8_t>(byte)), kStatusReady);
    char got = 0;
    ASSERT_EQ(read(out.fds[0], &got, 1), 1) << "nothing may wait in a buffer";
    EXPECT_EQ(got, byte);
  }
  EXPECT_EQ(port.endJob(), kStatusReady);
  EXPECT_EQ(port.name(), "standard output");
  EXPECT_EQ(fcntl(out.fds[1], F_GETFL) & O_NONBLOCK, 0) << "the caller's flags changed";
}

TEST(StdoutPort, AReaderThatWentAwayIsAnIoError) {
  Pipe out;
  out.closeReader();
  StdoutPort port(out.fds[1]);
  EXPECT_EQ(port.sendByte('a'), kStatusIoError);
  EXPECT_EQ(port.failureReason(), "Broken pipe");
  EXPECT_EQ(port.sendByte('b'), kStatusIoError) << "a failure stays";
}

TEST(StdoutPort, AReaderThatTakesNothingTimesOutAndABreakEndsTheWaitAtOnce) {
  Pipe out;
  out.fill();
  test::PipeInterrupt interrupt;
  StdoutPort slow(out.fds[1], 100ms);
  slow.watchBreaks(interrupt);
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(slow.sendByte('a'), kStatusTimeOut);
  EXPECT_GE(std::chrono::steady_clock::now() - start, 100ms);
  EXPECT_EQ(slow.failureReason(), "nothing taken within 100 ms");
  EXPECT_EQ(slow.finish(), "");

  StdoutPort waiting(out.fds[1], 60s);
  waiting.watchBreaks(interrupt);
  // The break is pending before the byte is sent. With a 60 s limit, returning within 1 s can only
  // come from the break, not the deadline.
  interrupt.requestBreak();
  start = std::chrono::steady_clock::now();
  EXPECT_EQ(waiting.sendByte('a'), kStatusTimeOut);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
  EXPECT_EQ(waiting.failureReason(), "") << "a break has no reason to tell";
}

}  // namespace
}  // namespace cdinsert::ports
