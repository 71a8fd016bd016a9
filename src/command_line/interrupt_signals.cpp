#include "command_line/interrupt_signals.h"

#include <fcntl.h>
#include <unistd.h>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <stdexcept>
#include <system_error>

#include "files/fatal_signal_cleanup.h"

namespace cdinsert::command_line {

namespace {

constexpr std::array kSignals{SIGINT, SIGTERM, SIGHUP};

// Shared with the handler, which may only touch lock-free atomics and make
// async-signal-safe calls.
std::atomic<int> gSignal{0};
std::atomic<int> gWakeWrite{-1};
static_assert(std::atomic<int>::is_always_lock_free);
std::array<struct sigaction, kSignals.size()> gOldActions{};

void onSignal(int number) {
  const int savedErrno = errno;
  int none = 0;
  gSignal.compare_exchange_strong(none, number);
  const char byte = 0;
  [[maybe_unused]] const ssize_t ignored =
      write(gWakeWrite.load(), &byte, 1);  // full: awake anyway
  errno = savedErrno;
}

}  // namespace

InterruptSignals::InterruptSignals() {
  if (gWakeWrite.load() >= 0) throw std::logic_error("InterruptSignals exists already");
  if (pipe2(wakeFds_.data(), O_CLOEXEC | O_NONBLOCK) < 0)
    throw std::system_error(errno, std::generic_category(), "pipe2");
  gSignal.store(0);
  gWakeWrite.store(wakeFds_[1]);
  struct sigaction action {};
  action.sa_handler = onSignal;
  sigemptyset(&action.sa_mask);
  // No SA_RESTART: a signal interrupts a blocking call, so nothing hangs on it.
  action.sa_flags = 0;
  for (std::size_t i = 0; i < kSignals.size(); ++i) {
    // Found ignored (nohup, `trap ''`): whoever started the program wants it so.
    if (files::isIgnored(kSignals[i]))
      sigaction(kSignals[i], nullptr, &gOldActions[i]);
    else
      sigaction(kSignals[i], &action, &gOldActions[i]);
  }
}

InterruptSignals::~InterruptSignals() {
  for (std::size_t i = 0; i < kSignals.size(); ++i)
    sigaction(kSignals[i], &gOldActions[i], nullptr);
  gWakeWrite.store(-1);
  close(wakeFds_[0]);
  close(wakeFds_[1]);
}

bool InterruptSignals::breakRequested() {
  if (gSignal.load() == 0) return false;
  char drained[64];
  while (read(wakeFds_[0], drained, sizeof drained) > 0) {
  }
  return true;
}

int InterruptSignals::signalNumber() const {
  return gSignal.load();
}

}  // namespace cdinsert::command_line
