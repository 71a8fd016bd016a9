/*
 * Removes unfinished output files when a signal is about to end the program, then lets that signal
 * take its former effect. The constructor puts one handler over the fatal signals that are not
 * ignored and stores what it replaced in global arrays, since a handler gets no object to work on.
 * The handler reads the stored action back, and so does the destructor.
 */
#include "files/fatal_signal_cleanup.h"

#include <array>
#include <atomic>
#include <csignal>
#include <stdexcept>

#include "files/kept_temporary.h"

namespace cdinsert::files {

namespace {

// What each signal had before, by number; read by the handler, written
// before it is installed.
std::array<struct sigaction, NSIG> gOldActions{};
std::array<bool, NSIG> gInstalled{};
std::atomic<bool> gExists{false};

void onFatalSignal(int signal) {
  removeTemporariesInHaste();
  passSignalOn(signal, gOldActions[signal]);
}

}  // namespace

bool isIgnored(int signal) {
  struct sigaction current {};
  sigaction(signal, nullptr, &current);
  // With SA_SIGINFO set the other handler member is the valid one, so sa_handler may not be
  // compared then.
  return (current.sa_flags & SA_SIGINFO) == 0 && current.sa_handler == SIG_IGN;
}

struct sigaction fatalSignalAction(void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigfillset(&action.sa_mask);
  return action;
}

void passSignalOn(int signal, const struct sigaction& found) {
  // The old action has to be back before the signal is raised, or unblocking it would run the same
  // handler again.
  sigaction(signal, &found, nullptr);
  // Held back until it is let through: then it meets `found`.
  raise(signal);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
}

std::vector<int> fatalSignals() {
  std::vector<int> signals{
      SIGHUP,    SIGINT,  SIGQUIT, SIGILL,  SIGTRAP, SIGABRT, SIGBUS,    SIGFPE,  SIGUSR1, SIGSEGV,
      SIGUSR2,   SIGPIPE, SIGALRM, SIGTERM, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGIO,   SIGSYS,
#ifdef SIGSTKFLT
      SIGSTKFLT,
#endif
#ifdef SIGPWR
      SIGPWR,
#endif
  };
  // The real-time range is walked at run time because its limits need not be compile-time
  // constants.
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) signals.push_back(signal);
  return signals;
}

FatalSignalCleanup::FatalSignalCleanup() {
  // A constructor that throws runs no destructor, so a refused second object leaves the first
  // one's handlers and flag alone.
  if (gExists.exchange(true)) throw std::logic_error("FatalSignalCleanup exists already");
  const struct sigaction action = fatalSignalAction(onFatalSignal);
  for (const int signal : fatalSignals()) {
    if (isIgnored(signal)) continue;
    gInstalled[signal] = sigaction(signal, &action, &gOldActions[signal]) == 0;
  }
}

FatalSignalCleanup::~FatalSignalCleanup() {
  for (int signal = 1; signal < NSIG; ++signal) {
    if (gInstalled[signal]) sigaction(signal, &gOldActions[signal], nullptr);
    gInstalled[signal] = false;
  }
  gExists.store(false);
}

}  // namespace cdinsert::files
