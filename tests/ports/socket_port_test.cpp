/*
 * Runs a SocketPort against a scripted peer on a Unix socket and checks the status of each byte,
 * the failure reason and the bytes that reached the peer. The peer serves one connection on its
 * own thread, looking up its reply by the index of the byte just received. Each test case creates
 * the peer first, sends through the port, finishes the port and only then reads the peer's record,
 * because that read joins the thread.
 */
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <cstring>
#include <map>
#include <thread>

#include "ports/port_fixtures.h"
#include "ports/socket_port.h"

namespace cdinsert::ports {
namespace {

using namespace std::chrono_literals;

// How long the emulator waits for the port at any step before it gives up.
constexpr int kEmulatorPatienceMs = 10'000;

// What the emulator does after one byte: write the status back, close the connection, or write
// nothing and keep reading. The status matters only for an answer.
struct Reply {
  enum Kind { kAnswer, kClose, kSilent } kind;
  uint8_t status = 0;
};
Reply answer(uint8_t status) {
  return {Reply::kAnswer, status};
}
constexpr Reply kClose{Reply::kClose};
constexpr Reply kSilent{Reply::kSilent};

int listeningSocket(const std::string& path) {
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  // The socket is already listening when this returns, so a port may connect before the emulator's
  // thread has reached accept. On failure the result is -1, which makes serve() return at once.
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) < 0 || listen(fd, 1) < 0) {
    close(fd);
    return -1;
  }
  return fd;
}

bool readable(int fd) {
  pollfd entry{fd, POLLIN, 0};
  return poll(&entry, 1, kEmulatorPatienceMs) > 0;
}

// A printer emulator for one connection: records each byte, then answers it
// as the script says for its index, 0x90 where the script says nothing.
class ScriptedEmulator {
 public:
  ScriptedEmulator(const std::string& path, std::map<size_t, Reply> script)
      : listener_(listeningSocket(path)), script_(std::move(script)) {
    // Started in the body, after every member is constructed, since serve() uses the listener, the
    // script and the record.
    thread_ = std::thread([this] { serve(); });
  }
  ~ScriptedEmulator() { received(); }

  // Waits for the connection to end; the port must be finished first.
  const std::string& received() {
    // The join makes received_ readable here without a lock, as the thread no longer writes to it.
    // Later calls, the destructor's included, skip the join.
    if (thread_.joinable()) thread_.join();
    return received_;
  }

 private:
  void serve() {
    if (listener_ < 0 || !readable(listener_)) return;
    const int connection = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    close(listener_);
    uint8_t byte;
    while (readable(connection) && read(connection, &byte, 1) == 1) {
      received_.push_back(static_cast<char>(byte));
      // The byte has been appended already, so its index is the size less one: after "AB" the size
      // is 2 and the script is searched for 1.
      const auto step = script_.find(received_.size() - 1);
      const Reply reply = step == script_.end() ? answer(kStatusReady) : step->second;
      if (reply.kind == Reply::kClose) break;
      // A silent reply passes both tests and goes back to waiting, so the connection stays open
      // and the port has to reach its own time-out.
      if (reply.kind == Reply::kAnswer && write(connection, &reply.status, 1) != 1) break;
    }
    close(connection);
  }

  int listener_;
  std::map<size_t, Reply> script_;
  std::string received_;
  std::thread thread_;
};

struct SocketCase {
  const char* name;
  std::map<size_t, Reply> script;
  std::string statuses;  // the port's answers to "ABCD", in order
  const char* reason;
  const char* received;
  std::chrono::milliseconds timeOut = 10s;
};

TEST(SocketPort, AnswersAsTheEmulatorDoesAndStaysFailed) {
  const SocketCase cases[] = {
      {"every byte taken", {}, "\x90\x90\x90\x90", "", "ABCD"},
      {"other bits pass through", {{1, answer(0xD0)}}, "\x90\xD0\x90\x90", "", "ABCD"},
      {"out of paper",
       {{2, answer(0x30)}},
       "\x90\x90\x30\x30",
       "printer answered status 0x30",
       "ABC"},
      {"paper end alone",
       {{0, answer(0x20)}},
       "\x20\x20\x20\x20",
       "printer answered status 0x20",
       "A"},
      {"I/O error", {{1, answer(0x08)}}, "\x90\x08\x08\x08", "printer answered status 0x08", "AB"},
      {"time-out answer",
       {{3, answer(0x01)}},
       "\x90\x90\x90\x01",
       "printer answered status 0x01",
       "ABCD"},
      {"connection closed", {{1, kClose}}, "\x90\x08\x08\x08", "connection closed", "AB"},
      {"no answer", {{1, kSilent}}, "\x90\x01\x01\x01", "no answer within 500 ms", "AB", 500ms},
  };
  for (const auto& scenario : cases) {
    SCOPED_TRACE(scenario.name);
    test::ScratchDir dir;
    const std::string path = dir.path("emu.sock");
    ScriptedEmulator emulator(path, scenario.script);
    SocketPort port(path, scenario.timeOut);
    std::string statuses;
    // All four bytes are offered even after a failure. With 0x30 scripted for index 2, the
    // statuses are 90 90 30 30 while the emulator records only "ABC": the fourth call repeats the
    // failure without sending D.
    for (const char byte : std::string("ABCD")) statuses.push_back(port.sendByte(byte));
    EXPECT_EQ(statuses, scenario.statuses);
    EXPECT_EQ(port.failureReason(), scenario.reason);
    port.finish();
    EXPECT_EQ(emulator.received(), scenario.received);
  }
}

TEST(SocketPort, NoListenerIsATimeOut) {
  test::ScratchDir dir;
  // Closing the socket leaves its name in the folder, so a connect finds the file but no listener
  // and is refused, unlike the path that was never created.
  close(listeningSocket(dir.path("closed.sock")));
  const std::pair<std::string, const char*> cases[] = {
      {dir.path("missing.sock"), "No such file or directory"},
      {dir.path("closed.sock"), "Connection refused"},
      {dir.path(std::string(200, 'x')), "File name too long"},
  };
  for (const auto& [path, reason] : cases) {
    SCOPED_TRACE(reason);
    SocketPort port(path, 200ms);
    EXPECT_EQ(port.sendByte('A'), kStatusTimeOut);
    EXPECT_EQ(port.sendByte('B'), kStatusTimeOut);
    EXPECT_EQ(port.failureReason(), reason);
    EXPECT_EQ(port.name(), "unix:" + path);
  }
}

}  // namespace
}  // namespace cdinsert::ports
