/*
 * Tests StdoutPort on pipes that stand in for standard output, with the test holding the reading
 * end. A pipe can be read, closed or filled up, which gives the three situations of interest:
 * bytes taken at once, a reader gone, and a reader that takes nothing. A second pipe carries the
 * request to break off a wait. In each test the port is declared after both pipes, so it is
 * destroyed before their descriptors close.
 */
#include "platform/ports/stdout_port.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <chrono>

namespace cdinsert::platform {
namespace {

using namespace std::chrono_literals;

// A break asked for through a pipe of its own, as the command line's signals do.
class PipeInterrupt final : public WaitInterrupt {
 public:
  PipeInterrupt() { EXPECT_EQ(pipe2(fds_.data(), O_CLOEXEC | O_NONBLOCK), 0); }
  ~PipeInterrupt() override {
    close(fds_[0]);
    close(fds_[1]);
  }
  // Sets the flag before the wake-up byte, so a wait that wakes finds the break already requested.
  // The byte is not read back, which leaves the descriptor readable for later waits too.
  void ask() {
    asked_ = true;
    EXPECT_EQ(write(fds_[1], "x", 1), 1);
  }
  std::span<const int> wakeFds() const override { return {fds_.data(), 1}; }
  bool breakRequested() override { return asked_; }

 private:
  std::array<int, 2> fds_{-1, -1};
  bool asked_ = false;
};

struct Pipe {
  std::array<int, 2> fds{-1, -1};
  Pipe() { EXPECT_EQ(pipe2(fds.data(), O_CLOEXEC), 0); }
  ~Pipe() {
    for (const int fd : fds)
      if (fd >= 0) close(fd);
  }
  // Marks the end as closed, or the destructor would close the same number again, by then perhaps
  // another file's.
  void closeReader() {
    close(fds[0]);
    fds[0] = -1;
  }
  // Fills the pipe without waiting, so that the next byte has no room.
  void fill() {
    const int flags = fcntl(fds[1], F_GETFL);
    // O_NONBLOCK belongs to the open pipe end, not to this function, so the old flags are restored
    // below and the port receives a blocking descriptor.
    fcntl(fds[1], F_SETFL, flags | O_NONBLOCK);
    const std::string block(4096, 'f');
    while (write(fds[1], block.data(), block.size()) > 0) {
    }
    // Blocks fill the pipe quickly; single bytes then use up any room too small for a block.
    while (write(fds[1], "f", 1) > 0) {
    }
    fcntl(fds[1], F_SETFL, flags);
  }
};

TEST(StdoutPort, WritesEachByteAsItComes) {
  Pipe out;
  PipeInterrupt interrupt;
  StdoutPort port(out.fds[1], interrupt);
  for (const char byte : std::string("\x1bG\r\n")) {
    EXPECT_EQ(port.sendByte(static_cast<uint8_t>(byte)), kStatusReady);
    char got = 0;
    ASSERT_EQ(read(out.fds[0], &got, 1), 1) << "nothing may wait in a buffer";
    EXPECT_EQ(got, byte);
  }
  EXPECT_EQ(port.endJob(), kStatusReady);
  EXPECT_EQ(port.name(), "standard output");
}

TEST(StdoutPort, AReaderThatWentAwayIsAnIoError) {
  Pipe out;
  out.closeReader();
  PipeInterrupt interrupt;
  StdoutPort port(out.fds[1], interrupt);
  // Writing to a pipe without a reader also raises SIGPIPE, which by default would kill the test
  // instead of giving a status.
  EXPECT_EQ(port.sendByte('a'), kStatusIoError);
  EXPECT_EQ(port.failureReason(), "Broken pipe");
  EXPECT_EQ(port.sendByte('b'), kStatusIoError) << "a failure stays";
}

TEST(StdoutPort, AReaderThatTakesNothingTimesOutAndABreakEndsTheWaitAtOnce) {
  Pipe out;
  out.fill();
  PipeInterrupt interrupt;
  StdoutPort slow(out.fds[1], interrupt, 100ms);
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(slow.sendByte('a'), kStatusTimeOut);
  EXPECT_GE(std::chrono::steady_clock::now() - start, 100ms);
  EXPECT_EQ(slow.failureReason(), "nothing taken within 100 ms");

  StdoutPort waiting(out.fds[1], interrupt, 60s);
  // The break is asked for before the send, and the pipe is still full from above. Only the break
  // can end this wait within a second, as the port's own limit is 60 s.
  interrupt.ask();
  start = std::chrono::steady_clock::now();
  EXPECT_EQ(waiting.sendByte('a'), kStatusTimeOut);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
}

}  // namespace
}  // namespace cdinsert::platform
