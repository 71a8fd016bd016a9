#include "platform/fatal_signal_cleanup.h"

#include <array>
#include <atomic>
#include <csignal>
#include <stdexcept>

#include "files/kept_temporary.h"

namespace cdinsert::platform {

namespace {

// What each signal had before, by number; read by the handler, written
// before it is installed.
std::array<struct sigaction, NSIG> gOldActions{};
std::array<bool, NSIG> gInstalled{};
std::atomic<bool> gExists{false};

// Installed with SA_RESETHAND | SA_NODEFER, so that the raise at once meets
// the action found, the default in a normal run.
void onFatalSignal(int signal) {
  files::removeTemporariesInHaste();
  sigaction(signal, &gOldActions[signal], nullptr);
  raise(signal);
}

}  // namespace

bool isIgnored(int signal) {
  struct sigaction current {};
  sigaction(signal, nullptr, &current);
  return (current.sa_flags & SA_SIGINFO) == 0 && current.sa_handler == SIG_IGN;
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
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) signals.push_back(signal);
  return signals;
}

FatalSignalCleanup::FatalSignalCleanup() {
  if (gExists.exchange(true)) throw std::logic_error("FatalSignalCleanup exists already");
  struct sigaction action {};
  action.sa_handler = onFatalSignal;
  action.sa_flags = SA_RESETHAND | SA_NODEFER;
  sigemptyset(&action.sa_mask);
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

}  // namespace cdinsert::platform
