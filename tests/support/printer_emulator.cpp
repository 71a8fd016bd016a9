/*
 * Plays a printer on a Unix stream socket. One thread serves one connection at a time: it records
 * a byte, looks up its step in the script, then answers, stays silent or hangs up. The test's own
 * thread writes the script and reads the record, so a mutex guards both, along with the connection
 * count. A pipe brings the serving thread out of its waits when the object is destroyed.
 */
#include "support/printer_emulator.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>

namespace cdinsert::test {
namespace {

constexpr uint8_t kReady = 0x90;

// Reads errno, so it has to come straight after the call it checks.
void check(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(std::string(what) + ": " + std::strerror(errno));
}

// Waits until `fd` is readable; false when the emulator is being stopped instead.
bool waitReadable(int fd, int wakeFd) {
  pollfd fds[] = {{fd, POLLIN, 0}, {wakeFd, POLLIN, 0}};
  while (poll(fds, 2, -1) < 0) {
    if (errno != EINTR) return false;
  }
  // A wake-up wins over waiting data, so a client that keeps sending cannot hold up the stop.
  return fds[1].revents == 0;
}

}  // namespace

PrinterEmulator::PrinterEmulator() {
  std::string pattern =
      (std::filesystem::temp_directory_path() / "cdinsert-printer-XXXXXX").string();
  // mkdtemp writes the final name over the Xs, so the pattern is copied only afterwards.
  check(mkdtemp(pattern.data()) != nullptr, "mkdtemp");
  directory_ = pattern;
  path_ = directory_ + "/printer.sock";
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path_.size() >= sizeof address.sun_path) throw std::runtime_error("socket path too long");
  std::memcpy(address.sun_path, path_.c_str(), path_.size() + 1);
  listener_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  check(listener_ >= 0, "socket");
  check(bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0, "bind");
  check(listen(listener_, 4) == 0, "listen");
  int wake[2];
  check(pipe2(wake, O_CLOEXEC) == 0, "pipe2");
  wakeRead_ = wake[0];
  wakeWrite_ = wake[1];
  thread_ = std::thread([this] { serve(); });
}

PrinterEmulator::~PrinterEmulator() {
  // Nothing reads this byte, so the pipe stays readable: it ends the wait in serveConnection and
  // then the one in serve.
  char stop = 1;
  ssize_t ignored = write(wakeWrite_, &stop, 1);
  (void)ignored;
  // The thread uses the descriptors until it ends, so they are closed only after the join.
  thread_.join();
  for (int fd : {listener_, wakeRead_, wakeWrite_}) close(fd);
  unlink(path_.c_str());
  rmdir(directory_.c_str());
}

void PrinterEmulator::answerAt(size_t index, uint8_t status) {
  std::lock_guard lock(mutex_);
  script_[index] = Step{Action::kAnswer, status};
}

void PrinterEmulator::closeAt(size_t index) {
  std::lock_guard lock(mutex_);
  script_[index] = Step{Action::kClose, 0};
}

void PrinterEmulator::silentFrom(size_t index) {
  std::lock_guard lock(mutex_);
  silentFrom_ = index;
}

// Callers hold mutex_. Silence goes before the script: after silentFrom(3), answerAt(5, 0x20) has
// no effect.
PrinterEmulator::Step PrinterEmulator::stepFor(size_t index) const {
  if (index >= silentFrom_) return Step{Action::kSilent, 0};
  auto it = script_.find(index);
  return it != script_.end() ? it->second : Step{Action::kAnswer, kReady};
}

void PrinterEmulator::serve() {
  while (waitReadable(listener_, wakeRead_)) {
    int fd = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    {
      std::lock_guard lock(mutex_);
      ++connections_;
    }
    serveConnection(fd);
    close(fd);
  }
}

void PrinterEmulator::serveConnection(int fd) {
  while (waitReadable(fd, wakeRead_)) {
    uint8_t buffer[256];
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    for (ssize_t i = 0; i < n; ++i) {
      Step step;
      {
        std::lock_guard lock(mutex_);
        // The size before the push is this byte's index.
        step = stepFor(received_.size());
        received_.push_back(ReceivedByte{buffer[i], std::chrono::steady_clock::now()});
      }
      arrived_.notify_all();
      if (step.action == Action::kClose) return;
      // With MSG_NOSIGNAL, a send to a client that has gone fails quietly instead of raising
      // SIGPIPE, which would by default end the test process.
      if (step.action == Action::kAnswer) send(fd, &step.status, 1, MSG_NOSIGNAL);
    }
  }
}

std::string PrinterEmulator::bytes() const {
  std::lock_guard lock(mutex_);
  std::string out;
  for (const ReceivedByte& b : received_) out += static_cast<char>(b.value);
  return out;
}

std::vector<ReceivedByte> PrinterEmulator::received() const {
  std::lock_guard lock(mutex_);
  return received_;
}

int PrinterEmulator::connections() const {
  std::lock_guard lock(mutex_);
  return connections_;
}

testing::AssertionResult PrinterEmulator::waitForBytes(size_t count,
                                                       std::chrono::milliseconds timeout) const {
  std::unique_lock lock(mutex_);
  // The wait gives up the mutex while it sleeps, so the serving thread can add bytes, and holds it
  // again for the message below.
  if (arrived_.wait_for(lock, timeout, [&] { return received_.size() >= count; })) {
    return testing::AssertionSuccess();
  }
  return testing::AssertionFailure() << "the printer took " << received_.size() << " bytes; waited "
                                     << timeout.count() << " ms for " << count;
}

}  // namespace cdinsert::test
