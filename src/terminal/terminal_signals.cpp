#include "terminal/terminal_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <exception>
#include <stdexcept>
#include <system_error>

#include "files/fatal_signal_cleanup.h"
#include "terminal/process_group.h"
#include "terminal/terminal_modes.h"

namespace cdinsert::terminal {

namespace {

constexpr std::array kBreakSignals{SIGINT, SIGTERM, SIGHUP};
// Every signal whose default action stops the program and that a handler can catch.
constexpr std::array kStopSignals{SIGTSTP, SIGTTIN, SIGTTOU};
// How long the way out waits for a terminal that takes no output.
constexpr int kHastyWriteMs = 200;

// Shared with the handlers, which may only touch lock-free atomics and make
// async-signal-safe calls.
std::atomic<BreakRequest*> gRequest{nullptr};
std::atomic<bool> gEarlyBreak{false};
std::atomic<bool> gResized{false};
std::atomic<bool> gContinued{false};
std::atomic<unsigned> gBreakSignals{0};
std::atomic<int> gWakeWrite{-1};
std::atomic<bool> gInstalled{false};
static_assert(std::atomic<BreakRequest*>::is_always_lock_free);
static_assert(std::atomic<unsigned>::is_always_lock_free);
static_assert(std::atomic<int>::is_always_lock_free);

// For the fatal path; set before any handler is installed.
int gRestoreIn = -1;
int gRestoreOut = -1;
int gOutFlags = -1;  // the output's file status flags as found, shared with the shell
termios gOriginal{};

// What each signal the watch handles had before, by number.
std::array<struct sigaction, NSIG> gOldActions{};
std::array<bool, NSIG> gHandled{};
std::terminate_handler gOldTerminate = nullptr;

void wake() {
  const int fd = gWakeWrite.load();
  if (fd < 0) return;
  const char byte = 0;
  [[maybe_unused]] const ssize_t ignored = write(fd, &byte, 1);  // a full pipe wakes anyway
}

void setBreak() {
  if (BreakRequest* request = gRequest.load()) {
    request->request();
  } else {
    gEarlyBreak.store(true);
  }
}

void onBreakSignal(int) {
  const int savedErrno = errno;
  setBreak();
  gBreakSignals.fetch_add(1);
  wake();
  errno = savedErrno;
}

void onResize(int) {
  const int savedErrno = errno;
  gResized.store(true);
  wake();
  errno = savedErrno;
}

// After a stop the shell may have had the terminal: its modes and its
// contents are the program's own no longer.
void onContinue(int signal) {
  gContinued.store(true);
  onResize(signal);
}

// Async-signal-safe: only fcntl, poll, write, tcflush and tcsetattr. The
// modes come back even when the terminal takes none of the reset bytes, and
// the output blocks again as found, even when the handler cut short a wait
// that had made it non-blocking.
void restoreTerminalInHaste() {
  if (!gInstalled.load()) return;
  writeWithin(gRestoreOut, kTerminalReset, kHastyWriteMs);
  if (gOutFlags >= 0) fcntl(gRestoreOut, F_SETFL, gOutFlags);
  restoreModes(gRestoreIn, gOriginal);
}

// Whether the program's group is the terminal's foreground group, as far as
// the terminal can tell. Async-signal-safe.
bool holdsTheTerminal() {
  const pid_t owner = tcgetpgrp(gRestoreIn);
  return owner < 0 || owner == getpgrp();
}

// A stop from outside (no key sends one): the shell gets the terminal back
// as it was found, then the program stops for real. On SIGCONT the program
// takes the terminal again. A stop that would be discarded changes nothing;
// one that comes in the background (the kernel's, for a program that touched
// the terminal there) leaves the terminal to the shell that has it.
void onStop(int signal) {
  const int savedErrno = errno;
  if (stopWouldBeDiscarded()) {
    errno = savedErrno;
    return;
  }
  // A write the stop cut short goes on afterwards as it was, non-blocking.
  const int flagsBefore = fcntl(gRestoreOut, F_GETFL);
  if (holdsTheTerminal()) restoreTerminalInHaste();
  struct sigaction stopNow {};
  stopNow.sa_handler = SIG_DFL;
  sigemptyset(&stopNow.sa_mask);
  struct sigaction own {};
  sigaction(signal, &stopNow, &own);
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, signal);
  sigprocmask(SIG_UNBLOCK, &stop, nullptr);
  raise(signal);
  sigaction(signal, &own, nullptr);
  if (flagsBefore >= 0) fcntl(gRestoreOut, F_SETFL, flagsBefore);
  errno = savedErrno;
}

// Passed on to the action that was there before, the one that removes the
// output's temporaries in a normal run.
void onFatalSignal(int signal) {
  restoreTerminalInHaste();
  files::passSignalOn(signal, gOldActions[signal]);
}

[[noreturn]] void onTerminate() {
  restoreTerminalInHaste();
  if (gOldTerminate) gOldTerminate();
  std::abort();
}

void makePipe(int& readEnd, int& writeEnd) {
  int fds[2];
  if (pipe(fds) != 0) throw std::system_error(errno, std::generic_category(), "pipe");
  for (const int fd : fds) {
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    fcntl(fd, F_SETFD, FD_CLOEXEC);
  }
  readEnd = fds[0];
  writeEnd = fds[1];
}

void install(int signal, const struct sigaction& action) {
  gHandled[signal] = sigaction(signal, &action, &gOldActions[signal]) == 0;
}

void install(int signal, void (*handler)(int), int flags) {
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_flags = flags;
  sigemptyset(&action.sa_mask);
  install(signal, action);
}

}  // namespace

SignalWatch::SignalWatch(int inFd, int outFd, const termios& original) {
  if (gInstalled.exchange(true)) throw std::logic_error("the terminal is already in use");
  int wakeWrite = -1;
  try {
    makePipe(wakeRead_, wakeWrite);
  } catch (...) {
    gInstalled.store(false);
    throw;
  }
  gWakeWrite.store(wakeWrite);
  gRestoreIn = inFd;
  gRestoreOut = outFd;
  gOutFlags = fcntl(outFd, F_GETFL);
  gOriginal = original;
  gEarlyBreak.store(false);
  gBreakSignals.store(0);
  gResized.store(false);
  gContinued.store(false);
  // No SA_RESTART: a break interrupts a blocking call, so nothing hangs on it.
  for (const int signal : kBreakSignals) install(signal, onBreakSignal, 0);
  // Every other fatal signal puts the terminal back first. One found ignored
  // stays ignored: nothing would end the program.
  const struct sigaction fatal = files::fatalSignalAction(onFatalSignal);
  for (const int signal : files::fatalSignals()) {
    if (!gHandled[signal] && !files::isIgnored(signal)) install(signal, fatal);
  }
  install(SIGWINCH, onResize, SA_RESTART);
  install(SIGCONT, onContinue, SA_RESTART);
  // Ignored where nothing could continue the program (no job control).
  for (const int signal : kStopSignals)
    install(signal, files::isIgnored(signal) ? SIG_IGN : onStop, SA_RESTART);
  gOldTerminate = std::set_terminate(onTerminate);
  installed_ = true;
}

void SignalWatch::uninstall() {
  if (!installed_) return;
  installed_ = false;
  std::set_terminate(gOldTerminate);
  for (int signal = 1; signal < NSIG; ++signal) {
    if (gHandled[signal]) sigaction(signal, &gOldActions[signal], nullptr);
    gHandled[signal] = false;
  }
  gRequest.store(nullptr);
  close(gWakeWrite.exchange(-1));
  close(wakeRead_);
  wakeRead_ = -1;
  gInstalled.store(false);
}

void SignalWatch::watchBreak(BreakRequest& request) {
  gRequest.store(&request);
  if (gEarlyBreak.exchange(false)) request.request();
}

void SignalWatch::requestBreak() {
  setBreak();
  wake();
}

unsigned SignalWatch::breakSignals() const {
  return gBreakSignals.load();
}

bool SignalWatch::takeResize() {
  return gResized.exchange(false);
}

bool SignalWatch::takeContinue() {
  return gContinued.exchange(false);
}

void SignalWatch::drainWake() {
  std::array<char, 64> bytes{};
  while (read(wakeRead_, bytes.data(), bytes.size()) > 0) {
  }
}

}  // namespace cdinsert::terminal
