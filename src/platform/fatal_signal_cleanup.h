#pragma once
#include <vector>

namespace cdinsert::platform {

// Every signal whose default action ends the program and that a handler can
// catch (all but SIGKILL), the real-time signals included.
std::vector<int> fatalSignals();
// Whether `signal` is ignored now.
bool isIgnored(int signal);

// While it exists, each of fatalSignals() first removes the temporaries of
// the output files being written (files::removeTemporariesInHaste), then
// ends the program as it would have: the disposition found is put back and
// the signal raised again. One found ignored stays ignored. A handler put
// over this one later (a front end's break, the terminal's way out) passes a
// signal on by putting back what it found and raising it again. One may
// exist at a time.
class FatalSignalCleanup {
 public:
  FatalSignalCleanup();
  ~FatalSignalCleanup();
  FatalSignalCleanup(const FatalSignalCleanup&) = delete;
  FatalSignalCleanup& operator=(const FatalSignalCleanup&) = delete;
};

}  // namespace cdinsert::platform
