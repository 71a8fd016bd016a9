#include "os/signals.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <exception>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "os/kept_temporary.h"

namespace cdinsert::os {

namespace {

constexpr std::array kBreakSignals{SIGINT, SIGTERM, SIGHUP};
// Every signal whose default action stops the program and that a handler can catch.
constexpr std::array kStopSignals{SIGTSTP, SIGTTIN, SIGTTOU};

// Shared with the handlers, which may only touch lock-free atomics and make
// async-signal-safe calls.
std::atomic<void (*)()> gOnBreak{nullptr};
std::atomic<void (*)()> gBeforeEnd{nullptr};
std::atomic<bool (*)()> gBeforeStop{nullptr};
std::atomic<void (*)()> gAfterStop{nullptr};
std::atomic<int> gWakeWrite{-1};
std::atomic<unsigned> gBreakSignals{0};
std::atomic<int> gFirstBreak{0};
std::atomic<bool> gResized{false};
std::atomic<bool> gContinued{false};
static_assert(std::atomic<void (*)()>::is_always_lock_free);
static_assert(std::atomic<unsigned>::is_always_lock_free);
static_assert(std::atomic<int>::is_always_lock_free);

std::atomic<bool> gHandling{false};
std::atomic<bool> gWatching{false};

// What each fatal signal had before the way out was first put over it: the
// way out ends with it. Written before the handler is installed.
std::array<struct sigaction, NSIG> gPassOn{};
// The signals SignalHandling has put on the way out; a watch that wants the
// way out finds them there already.
std::array<bool, NSIG> gOnTheWayOut{};

// The dispositions one owner found, to be put back.
class Found {
 public:
  void keep(int signal, const struct sigaction& action) {
    actions_[signal] = action;
    kept_[signal] = true;
  }
  // Only signals that were changed are touched, and clearing the marks makes a second call do
  // nothing.
  void putBack() {
    for (int signal = 1; signal < NSIG; ++signal) {
      if (kept_[signal]) sigaction(signal, &actions_[signal], nullptr);
      kept_[signal] = false;
    }
  }

 private:
  std::array<struct sigaction, NSIG> actions_{};
  std::array<bool, NSIG> kept_{};
};

Found gHandlingFound;
Found gWatchFound;
Found gStopFound;
std::atomic<bool> gStopWatched{false};
volatile sig_atomic_t gStopSignal = 0;
std::terminate_handler gOldTerminate = nullptr;

// Every signal whose default action ends the program and that a handler can
// catch.
const std::vector<int>& fatalSignals() {
  static const std::vector<int> signals = [] {
    std::vector<int> all{
        SIGHUP,    SIGINT,  SIGQUIT,   SIGILL,  SIGTRAP, SIGABRT, SIGBUS,
        SIGFPE,    SIGUSR1, SIGSEGV,   SIGUSR2, SIGPIPE, SIGALRM, SIGTERM,
        SIGXCPU,   SIGXFSZ, SIGVTALRM, SIGPROF, SIGIO,   SIGSYS,
#ifdef SIGSTKFLT
        SIGSTKFLT,
#endif
#ifdef SIGPWR
        SIGPWR,
#endif
    };
    // SIGRTMIN and SIGRTMAX are run-time values in glibc, so the list is built on first use
    // instead of being a constant.
    for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) all.push_back(signal);
    return all;
  }();
  return signals;
}

void wakeInHaste() {
  const int fd = gWakeWrite.load();
  if (fd < 0) return;
  const char byte = 0;
  [[maybe_unused]] const ssize_t ignored = write(fd, &byte, 1);  // a full pipe wakes anyway
}

void letThrough(int signal) {
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
}

// The temporaries go before the found disposition is put back, because the signal may end the
// program as soon as it is let through.
void onFatal(int signal) {
  if (void (*beforeEnd)() = gBeforeEnd.load()) beforeEnd();
  removeTemporariesInHaste();
  sigaction(signal, &gPassOn[signal], nullptr);
  // Held back until it is let through: then it meets what was found.
  raise(signal);
  // With the default action found, the program dies in this call of the signal itself, so a shell
  // reports 128 + 2 = 130 for SIGINT.
  letThrough(signal);
}

// The exchange succeeds only while the first break is 0: SIGINT followed by SIGTERM leaves SIGINT
// as the first and a count of 2. errno is put back because the interrupted code may be about to
// read it.
void onBreak(int signal) {
  const int savedErrno = errno;
  int none = 0;
  gFirstBreak.compare_exchange_strong(none, signal);
  gBreakSignals.fetch_add(1);
  if (void (*hook)() = gOnBreak.load()) hook();
  wakeInHaste();
  errno = savedErrno;
}

void onResize(int) {
  const int savedErrno = errno;
  gResized.store(true);
  wakeInHaste();
  errno = savedErrno;
}

// A continue counts as a resize too, as the window may have changed while the program was stopped.
void onContinue(int signal) {
  gContinued.store(true);
  onResize(signal);
}

// The stop itself, by the default action, then this handler again.
void stopNow(int signal) {
  struct sigaction stop {};
  stop.sa_handler = SIG_DFL;
  sigemptyset(&stop.sa_mask);
  struct sigaction own {};
  sigaction(signal, &stop, &own);
  // The signal is blocked while its handler runs. Unlike in onFatal, it must be let through before
  // the raise, so that the stop falls between beforeStop and afterStop.
  letThrough(signal);
  raise(signal);
  sigaction(signal, &own, nullptr);
}

void onStop(int signal) {
  const int savedErrno = errno;
  bool (*beforeStop)() = gBeforeStop.load();
  // A null hook discards the stop just as an answer of false does.
  if (beforeStop && beforeStop()) {
    stopNow(signal);
    if (void (*afterStop)() = gAfterStop.load()) afterStop();
  }
  errno = savedErrno;
}

// The abort that normally follows raises SIGABRT, which takes the way out through onFatal and
// removes the temporaries there. beforeEnd can thus be called twice and must bear it.
[[noreturn]] void onTerminate() {
  if (void (*beforeEnd)() = gBeforeEnd.load()) beforeEnd();
  if (gOldTerminate) gOldTerminate();
  std::abort();
}

void install(Found& found, int signal, void (*handler)(int), int flags) {
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_flags = flags;
  sigemptyset(&action.sa_mask);
  struct sigaction old {};
  if (sigaction(signal, &action, &old) == 0) found.keep(signal, old);
}

bool ignoredBy(const struct sigaction& action) {
  return (action.sa_flags & SA_SIGINFO) == 0 && action.sa_handler == SIG_IGN;
}

// `handler` for `signal` unless it is found ignored, in one call and a
// second only to put an ignore found back.
void installUnlessIgnored(Found& found, int signal, void (*handler)(int), int flags) {
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_flags = flags;
  sigemptyset(&action.sa_mask);
  struct sigaction old {};
  if (sigaction(signal, &action, &old) != 0) return;
  if (ignoredBy(old))
    sigaction(signal, &old, nullptr);
  else
    found.keep(signal, old);
}

// The way out for `signal`, unless it is found ignored: one call, and a
// second to put an ignore found back. The caller holds every signal back
// meanwhile, so that an ignored one never meets the way out.
void takeForTheWayOut(Found& found, int signal) {
  struct sigaction action {};
  action.sa_handler = onFatal;
  sigfillset(&action.sa_mask);
  struct sigaction old {};
  if (sigaction(signal, &action, &old) != 0) return;
  if (ignoredBy(old)) {
    sigaction(signal, &old, nullptr);
    return;
  }
  if (old.sa_handler != onFatal) gPassOn[signal] = old;
  found.keep(signal, old);
}

void onStopSignal(int signal) {
  gStopSignal = signal;
}

// Takes back a signal that one write raised, unless it was pending before.
void takeBack(int number, const sigset_t& pendingBefore) {
  if (sigismember(&pendingBefore, number) == 1) return;
  sigset_t one;
  sigemptyset(&one);
  sigaddset(&one, number);
  const timespec noWait{};
  while (sigtimedwait(&one, nullptr, &noWait) < 0 && errno == EINTR) {
  }
}

bool isBreakSignal(int signal) {
  for (const int each : kBreakSignals)
    if (each == signal) return true;
  return false;
}

}  // namespace

bool isIgnored(int signal) {
  struct sigaction current {};
  sigaction(signal, nullptr, &current);
  return ignoredBy(current);
}

SignalHandling::SignalHandling(Scope scope) {
  if (gHandling.exchange(true)) throw std::logic_error("the signals are handled already");
  install(gHandlingFound, SIGPIPE, SIG_IGN, 0);
  install(gHandlingFound, SIGXFSZ, SIG_IGN, 0);
  // An inherited ignore would let the kernel reap a child unseen, its
  // failure hidden.
  install(gHandlingFound, SIGCHLD, SIG_DFL, 0);
  if (scope == Scope::kWritesOnly) return;
  const SignalsHeld held;
  for (const int signal : fatalSignals()) {
    takeForTheWayOut(gHandlingFound, signal);
    gOnTheWayOut[signal] = true;
  }
}

SignalHandling::~SignalHandling() {
  gHandlingFound.putBack();
  gOnTheWayOut.fill(false);
  gHandling.store(false);
}

SignalWatch::SignalWatch(const SignalMeaning& meaning) {
  if (gWatching.exchange(true)) throw std::logic_error("the signals are watched already");
  int fds[2];
  if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) {
    gWatching.store(false);
    throw std::system_error(errno, std::generic_category(), "pipe2");
  }
  wakeRead_ = fds[0];
  gWakeWrite.store(fds[1]);
  gBreakSignals.store(0);
  gFirstBreak.store(0);
  gResized.store(false);
  gContinued.store(false);
  gOnBreak.store(meaning.onBreak);
  gBeforeEnd.store(meaning.beforeEnd);
  gBeforeStop.store(meaning.beforeStop);
  gAfterStop.store(meaning.afterStop);
  // No SA_RESTART: a break interrupts a blocking call, so nothing hangs on it.
  for (const int signal : kBreakSignals) {
    if (meaning.breakKeepsIgnored)
      installUnlessIgnored(gWatchFound, signal, onBreak, 0);
    else
      install(gWatchFound, signal, onBreak, 0);
  }
  if (meaning.beforeEnd) {
    const SignalsHeld held;
    for (const int signal : fatalSignals())
      if (!isBreakSignal(signal) && !gOnTheWayOut[signal]) takeForTheWayOut(gWatchFound, signal);
    gOldTerminate = std::set_terminate(onTerminate);
  }
  if (meaning.terminal) {
    install(gWatchFound, SIGWINCH, onResize, SA_RESTART);
    install(gWatchFound, SIGCONT, onContinue, SA_RESTART);
    for (const int signal : kStopSignals)
      installUnlessIgnored(gWatchFound, signal, onStop, SA_RESTART);
  }
  installed_ = true;
}

// The dispositions go back first, so that the watch's handlers are out of the way before their
// hooks and pipe disappear. gBeforeEnd also tells whether the terminate handler was replaced, so
// it is read before it is cleared.
void SignalWatch::uninstall() {
  if (!installed_) return;
  installed_ = false;
  if (gBeforeEnd.load()) std::set_terminate(gOldTerminate);
  gWatchFound.putBack();
  gOnBreak.store(nullptr);
  gBeforeEnd.store(nullptr);
  gBeforeStop.store(nullptr);
  gAfterStop.store(nullptr);
  // The descriptor is withdrawn before it is closed, so a later wake() finds -1 and not a number
  // that may have been reused.
  close(gWakeWrite.exchange(-1));
  close(wakeRead_);
  wakeRead_ = -1;
  gWatching.store(false);
}

// Drain before taking the flags. Handlers set a flag first and write the byte after it, so a
// signal that comes between taking and draining would lose its wake-up while its flag stays set.
void SignalWatch::drainWake() {
  std::array<char, 64> bytes{};
  while (read(wakeRead_, bytes.data(), bytes.size()) > 0) {
  }
}

void SignalWatch::wake() {
  wakeInHaste();
}

// The count and the first signal outlive uninstall(); the next watch resets them.
unsigned SignalWatch::breakSignals() {
  return gBreakSignals.load();
}

int SignalWatch::firstBreakSignal() {
  return gFirstBreak.load();
}

// Reading clears the mark, so several resizes since the last call are reported as one.
bool SignalWatch::takeResize() {
  return gResized.exchange(false);
}

bool SignalWatch::takeContinue() {
  return gContinued.exchange(false);
}

// The mask found is saved and later restored as it was, so an inner SignalsHeld leaves the signals
// blocked for the outer one. Only the calling thread's mask changes.
SignalsHeld::SignalsHeld() {
  sigset_t all;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, &before_);
}

SignalsHeld::~SignalsHeld() {
  pthread_sigmask(SIG_SETMASK, &before_, nullptr);
}

}  // namespace cdinsert::os

namespace cdinsert::os {

ssize_t writeWithoutSignals(int fd, const void* data, std::size_t size) {
  sigset_t blocked, previous, pending;
  sigemptyset(&blocked);
  sigaddset(&blocked, SIGPIPE);
  sigaddset(&blocked, SIGXFSZ);
  pthread_sigmask(SIG_BLOCK, &blocked, &previous);
  sigpending(&pending);
  const ssize_t written = write(fd, data, size);
  const int error = errno;
  if (written < 0 && error == EPIPE) takeBack(SIGPIPE, pending);
  if (written < 0 && error == EFBIG) takeBack(SIGXFSZ, pending);
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  errno = error;
  return written;
}

StopSignals::StopSignals(std::initializer_list<int> stopping, std::initializer_list<int> ignored) {
  if (gStopWatched.exchange(true)) throw std::logic_error("the stop signals are watched already");
  gStopSignal = 0;
  sigemptyset(&stopping_);
  for (const int signal : stopping) {
    install(gStopFound, signal, onStopSignal, 0);
    sigaddset(&stopping_, signal);
  }
  for (const int signal : ignored) install(gStopFound, signal, SIG_IGN, 0);
  pthread_sigmask(SIG_BLOCK, &stopping_, &maskFound_);
  waitMask_ = maskFound_;
  for (const int signal : stopping) sigdelset(&waitMask_, signal);
}

// A stop still held back has been seen, or will never matter: it is taken
// here rather than met by the dispositions put back.
StopSignals::~StopSignals() {
  const timespec noWait{};
  while (sigtimedwait(&stopping_, nullptr, &noWait) > 0 || errno == EINTR) {
  }
  gStopFound.putBack();
  pthread_sigmask(SIG_SETMASK, &maskFound_, nullptr);
  gStopWatched.store(false);
}

Outcome StopSignals::waitReadable(int fd) const {
  for (;;) {
    if (stopped()) return Outcome::breakAsked();
    pollfd input{.fd = fd, .events = POLLIN, .revents = 0};
    if (ppoll(&input, 1, nullptr, &waitMask_) >= 0) return {};
    if (errno != EINTR) return Outcome::systemError(errno);
  }
}

// A signal that came while it was held back waits, pending, for the next
// wait; it counts at once.
bool StopSignals::stopped() const {
  if (gStopSignal != 0) return true;
  sigset_t pending;
  sigpending(&pending);
  for (int signal = 1; signal < NSIG; ++signal)
    if (sigismember(&stopping_, signal) == 1 && sigismember(&pending, signal) == 1) return true;
  return false;
}

}  // namespace cdinsert::os
