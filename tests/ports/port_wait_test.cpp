#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <memory>
#include <thread>

#include "ports/device_port.h"
#include "ports/file_port.h"
#include "ports/port_fixtures.h"
#include "ports/render_port.h"
#include "ports/socket_port.h"

namespace cdinsert::ports {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// A printer that stops taking bytes, or answering, at some point of the job,
// made for one port in a scratch folder.
struct StalledPrinter {
  const char* name;
  std::function<std::unique_ptr<PortBase>(const test::ScratchDir&, std::chrono::milliseconds)> make;
};

// A FIFO whose buffer is full, with a reader that never reads.
std::string fullFifo(const test::ScratchDir& dir) {
  const std::string path = dir.path("fifo");
  mkfifo(path.c_str(), 0600);
  open(path.c_str(), O_RDONLY | O_NONBLOCK);  // left open for the test's life
  const int filler = open(path.c_str(), O_WRONLY | O_NONBLOCK);
  const char block[4096] = {};
  while (write(filler, block, sizeof block) > 0) {
  }
  close(filler);
  return path;
}

// A listening socket that never accepts; `queued` connections fill its queue.
std::string listener(const test::ScratchDir& dir, int queued) {
  const std::string path = dir.path("emu.sock");
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);  // left open for the test's life
  bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  listen(fd, 0);
  for (int i = 0; i < queued; ++i) {
    const int client = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
    connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address);
  }
  return path;
}

std::string script(const test::ScratchDir& dir, const std::string& text) {
  const std::string path = dir.path("render.sh");
  test::writeExecutable(path, text);
  return path;
}

const StalledPrinter kStalled[] = {
    {"device that takes no byte",
     [](const test::ScratchDir& dir, std::chrono::milliseconds timeOut) {
       return std::make_unique<DevicePort>(std::vector{fullFifo(dir)}, timeOut,
                                           DevicePort::Check::kStandInAllowed);
     }},
    {"FIFO that takes no byte",
     [](const test::ScratchDir& dir, std::chrono::milliseconds timeOut) {
       return std::make_unique<FilePort>(fullFifo(dir), timeOut);
     }},
    {"emulator that never accepts",
     [](const test::ScratchDir& dir, std::chrono::milliseconds timeOut) {
       return std::make_unique<SocketPort>(listener(dir, 1), timeOut);
     }},
    {"emulator that never answers",
     [](const test::ScratchDir& dir, std::chrono::milliseconds timeOut) {
       return std::make_unique<SocketPort>(listener(dir, 0), timeOut);
     }},
    {"renderer that stops reading",
     [](const test::ScratchDir& dir, std::chrono::milliseconds timeOut) {
       return std::make_unique<RenderPort>(RenderFormat::kPdf, dir.path("x.pdf"),
                                           script(dir, "#!/bin/sh\nexec sleep 30\n"), timeOut);
     }},
    {"renderer that never ends",
     [](const test::ScratchDir& dir, std::chrono::milliseconds timeOut) {
       return std::make_unique<RenderPort>(
           RenderFormat::kPdf, dir.path("x.pdf"),
           script(dir, "#!/bin/sh\ncat >/dev/null\nexec sleep 30\n"), timeOut);
     }},
};

// Sends bytes until one is not taken, then ends the job; the first status
// that is not "ready".
uint8_t printUntilStalled(PortBase& port) {
  for (int sent = 0; sent < 100'000; ++sent) {
    if (const uint8_t status = port.sendByte('x'); status != kStatusReady) return status;
  }
  return port.endJob();
}

// Keys wake the wait and change nothing; the break ends it at once, as a
// time-out with no reason of its own.
TEST(PortWait, EveryWaitEndsAtOnceForABreak) {
  for (const StalledPrinter& stalled : kStalled) {
    SCOPED_TRACE(stalled.name);
    test::ScratchDir dir;
    test::PipeInterrupt interrupt;
    auto port = stalled.make(dir, 20s);
    port->watchBreaks(interrupt);
    std::thread user([&] {
      std::this_thread::sleep_for(100ms);
      interrupt.wake();
      std::this_thread::sleep_for(200ms);
      interrupt.requestBreak();
    });
    const auto start = Clock::now();
    EXPECT_EQ(printUntilStalled(*port), kStatusTimeOut);
    const auto waited = Clock::now() - start;
    user.join();
    EXPECT_GE(waited, 300ms) << "a key ended the wait";
    EXPECT_LT(waited, 5s);
    EXPECT_EQ(port->failureReason(), "");
    port->finish();
  }
  EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1) << "a renderer was left behind";
}

// A printer that takes every byte finishes the job even with a break pending.
TEST(PortWait, ABreakLetsAPrinterThatTakesBytesFinish) {
  test::ScratchDir dir;
  test::PipeInterrupt interrupt;
  interrupt.requestBreak();
  FilePort file(dir.path("insert.prn"));
  DevicePort device(std::vector<std::string>{"/dev/null"});
  for (PortBase* port : std::initializer_list<PortBase*>{&file, &device}) {
    port->watchBreaks(interrupt);
    for (const char byte : std::string("text\r\n")) EXPECT_EQ(port->sendByte(byte), kStatusReady);
    EXPECT_EQ(port->endJob(), kStatusReady);
  }
  EXPECT_EQ(test::readFile(dir.path("insert.prn")), "text\r\n");
}

std::atomic<int> signalsTaken{0};
void takeSignal(int) {
  signalsTaken.fetch_add(1);
}

// Signals that interrupt every wait (no SA_RESTART) never extend the one
// deadline of a byte.
TEST(PortWait, OneDeadlineWhateverSignalsArrive) {
  struct sigaction action {
  }, previous{};
  action.sa_handler = takeSignal;
  sigaction(SIGUSR1, &action, &previous);
  for (const StalledPrinter& stalled : kStalled) {
    SCOPED_TRACE(stalled.name);
    test::ScratchDir dir;
    auto port = stalled.make(dir, 300ms);
    std::atomic<bool> done{false};
    const pthread_t waiting = pthread_self();
    signalsTaken = 0;
    std::thread storm([&] {
      while (!done) {
        pthread_kill(waiting, SIGUSR1);
        std::this_thread::sleep_for(5ms);
      }
    });
    const auto start = Clock::now();
    EXPECT_EQ(printUntilStalled(*port), kStatusTimeOut);
    const auto waited = Clock::now() - start;
    done = true;
    storm.join();
    EXPECT_LT(waited, 5s) << port->failureReason();
    EXPECT_GT(signalsTaken.load(), 10);
    EXPECT_NE(port->failureReason().find("within 300 ms"), std::string::npos)
        << port->failureReason();
    port->finish();
  }
  sigaction(SIGUSR1, &previous, nullptr);
}

}  // namespace
}  // namespace cdinsert::ports
