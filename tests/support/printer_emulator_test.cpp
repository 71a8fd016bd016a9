/*
 * Tests the printer emulator through a real socket client that sends one byte and waits for one
 * status byte. The tests cover the default answer, answers scripted by byte index, a closed
 * connection, silence, and a wait for bytes that runs out.
 */
#include "support/printer_emulator.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <optional>

namespace cdinsert::test {
namespace {

// A port as the program uses one: a byte out, one status byte back.
class Client {
 public:
  explicit Client(const std::string& path) : fd_(socket(AF_UNIX, SOCK_STREAM, 0)) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    // The emulator's constructor has already called listen, so this connects even before its
    // thread accepts.
    EXPECT_EQ(connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  }
  ~Client() { close(fd_); }

  // The answer; -1 when the connection closed, none when no answer came in time.
  std::optional<int> send(uint8_t byte, int waitMs = 5000) {
    EXPECT_EQ(write(fd_, &byte, 1), 1);
    pollfd fd{fd_, POLLIN, 0};
    // A closed connection also ends the poll; read then gets no byte and the answer is -1. A
    // timeout or a failed poll gives nullopt.
    if (poll(&fd, 1, waitMs) != 1) return std::nullopt;
    uint8_t answer = 0;
    return read(fd_, &answer, 1) == 1 ? answer : -1;
  }

 private:
  int fd_;
};

TEST(PrinterEmulator, AnswersReadyForEveryByteAndRecordsItInOrder) {
  PrinterEmulator printer;
  EXPECT_EQ(printer.connections(), 0);
  Client client(printer.path());
  // The length 3 keeps the zero byte, which would otherwise end the string.
  for (char c : std::string("A\x00\xb3", 3)) EXPECT_EQ(client.send(c), 0x90);
  EXPECT_EQ(printer.bytes(), std::string("A\x00\xb3", 3));
  EXPECT_EQ(printer.connections(), 1);
  std::vector<ReceivedByte> received = printer.received();
  ASSERT_EQ(received.size(), 3u);
  EXPECT_LE(received[0].at, received[2].at);
  EXPECT_EQ(printer.environmentEntry(), "CDINSERT_PRINTER=unix:" + printer.path());
}

TEST(PrinterEmulator, ScriptedAnswersCloseAndSilence) {
  PrinterEmulator printer;
  printer.answerAt(1, 0x20);
  printer.answerAt(2, 0x08);
  printer.answerAt(3, 0x01);
  // Each send below is one index, so the letters a to f are bytes 0 to 5 and this one meets f. It
  // is recorded before the close, so bytes() still has it.
  printer.closeAt(5);
  Client client(printer.path());
  EXPECT_EQ(client.send('a'), 0x90);
  EXPECT_EQ(client.send('b'), 0x20);
  EXPECT_EQ(client.send('c'), 0x08);
  EXPECT_EQ(client.send('d'), 0x01);
  EXPECT_EQ(client.send('e'), 0x90);
  EXPECT_EQ(client.send('f'), -1);
  EXPECT_EQ(printer.bytes(), "abcdef");

  PrinterEmulator mute;
  mute.silentFrom(1);
  Client waiting(mute.path());
  EXPECT_EQ(waiting.send('a'), 0x90);
  // Silence uses up the whole wait, so it is cut to 300 ms here.
  EXPECT_EQ(waiting.send('b', 300), std::nullopt);
  EXPECT_TRUE(mute.waitForBytes(2));
}

TEST(PrinterEmulator, WaitingForBytesThatNeverComeFailsClearly) {
  PrinterEmulator printer;
  testing::AssertionResult result = printer.waitForBytes(1, std::chrono::milliseconds{50});
  EXPECT_FALSE(result);
  EXPECT_STREQ(result.message(), "the printer took 0 bytes; waited 50 ms for 1");
}

}  // namespace
}  // namespace cdinsert::test
