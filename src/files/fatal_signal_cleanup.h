#pragma once
#include <csignal>
#include <vector>

namespace cdinsert::files {

// Every signal whose default action ends the program and that a handler can
// catch (all but SIGKILL), the real-time signals included.
std::vector<int> fatalSignals();
// Whether `signal` is ignored now.
bool isIgnored(int signal);

// The action for a handler of fatal signals: every signal is held back while
// it runs, so that the same signal again cannot end the program halfway
// through its way out; the handler ends with passSignalOn.
struct sigaction fatalSignalAction(void (*handler)(int));
// From such a handler: puts `found` back for `signal` and lets the signal
// through again, so that it ends the program as `found` would (or reaches
// the handler `found` names). Async-signal-safe.
void passSignalOn(int signal, const struct sigaction& found);

// While it exists, each of fatalSignals() first removes the temporaries of
// the output files being written (removeTemporariesInHaste), then
// ends the program as it would have: the disposition found is put back and
// the signal raised again. One found ignored stays ignored. A handler put
// over this one later (a front end's break, the terminal's way out) passes a
// signal on with passSignalOn. One may exist at a time.
class FatalSignalCleanup {
 public:
  FatalSignalCleanup();
  ~FatalSignalCleanup();
  FatalSignalCleanup(const FatalSignalCleanup&) = delete;
  FatalSignalCleanup& operator=(const FatalSignalCleanup&) = delete;
};

}  // namespace cdinsert::files
