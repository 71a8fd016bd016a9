#pragma once
#include <sys/types.h>

#include <csignal>
#include <cstddef>
#include <initializer_list>

#include "os/outcome.h"

namespace cdinsert::os {

// Every handler of the process's signals, its one wake pipe, and the rule
// for a signal found ignored: it stays ignored (nohup, `trap ''`, a
// background job of a shell without job control), since whoever started the
// program wants it so. The front ends say what the signals mean to them
// (SignalMeaning); this unit does the rest.

// Whether `signal` is ignored now.
bool isIgnored(int signal);

// The program's own dispositions, made first thing and kept for the whole
// run (each program's main). A printer or reader that went away, and a file
// past its size limit, become errors of the write (EPIPE, EFBIG), never a
// death: SIGPIPE and SIGXFSZ are ignored. Every other signal whose default
// action ends the program and that a handler can catch (all but SIGKILL;
// the real-time signals too), unless found ignored, first takes the way out, then
// ends the program as it would have (the disposition found is put back and
// the signal let through again); all signals are held back meanwhile, so
// the same signal again cannot cut the way out short. The way out is the
// front end's own step (SignalMeaning::beforeEnd), then the removal of the
// kept temporaries (removeTemporariesInHaste). A program that writes no
// file of its own (a listing) needs the writes' dispositions only. The
// dispositions found come back on destruction. One may exist at a time.
class SignalHandling {
 public:
  enum class Scope { kWritesOnly, kWritesAndWayOut };
  explicit SignalHandling(Scope scope = Scope::kWritesAndWayOut);
  ~SignalHandling();
  SignalHandling(const SignalHandling&) = delete;
  SignalHandling& operator=(const SignalHandling&) = delete;
};

// What the signals mean to the front end that runs. The hooks are called
// from handlers: they must be async-signal-safe (lock-free atomics and
// async-signal-safe calls only).
struct SignalMeaning {
  // SIGINT, SIGTERM and SIGHUP are a break; this is called on each, besides
  // the count and the wake. May be null.
  void (*onBreak)() = nullptr;
  // Whether a break signal found ignored stays ignored. A dialogue takes
  // them all: they are how a terminal left in its modes comes back.
  bool breakKeepsIgnored = true;
  // Called first on the way out of a fatal signal or std::terminate (the
  // terminal put back). Null: only the temporaries are removed.
  void (*beforeEnd)() = nullptr;
  // Whether the terminal's signals are watched: SIGWINCH marks a resize,
  // SIGCONT a resize and a continue; a stop (SIGTSTP, SIGTTIN, SIGTTOU)
  // asks beforeStop, which answers false when the stop is to be discarded,
  // stops the program for real, then calls afterStop once it is continued.
  // A stop signal found ignored stays ignored (nothing could continue the
  // program). Both hooks are given with the terminal.
  bool terminal = false;
  bool (*beforeStop)() = nullptr;
  void (*afterStop)() = nullptr;
};

// The signals as `meaning` says, while it exists; each signal it handles
// makes wakeFd() readable, so that a wait that polls it wakes. A break
// restarts no call: it cuts a blocking call short (EINTR), so nothing hangs
// on it. The dispositions found come back on destruction. One may
// exist at a time (std::logic_error otherwise).
class SignalWatch {
 public:
  explicit SignalWatch(const SignalMeaning& meaning);
  ~SignalWatch() { uninstall(); }
  SignalWatch(const SignalWatch&) = delete;
  SignalWatch& operator=(const SignalWatch&) = delete;

  // The earlier dispositions back; the pipe closed. Idempotent.
  void uninstall();

  // Readable when a signal (or wake()) has come since the last drain.
  int wakeFd() const { return wakeRead_; }
  void drainWake();
  // Wakes a wait as a signal would, for a break of another kind.
  static void wake();

  // How many break signals have come, and the first of them (0: none).
  static unsigned breakSignals();
  static int firstBreakSignal();
  // Whether a resize, or a continue after a stop, came since the last call.
  static bool takeResize();
  // Whether the program was continued after a stop since the last call.
  static bool takeContinue();

 private:
  int wakeRead_ = -1;
  bool installed_ = false;
};

// Every signal held back while it exists (a name made and kept at one go,
// with no signal between), then let through again.
class SignalsHeld {
 public:
  SignalsHeld();
  ~SignalsHeld();
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t before_;
};

// One write(2) of `size` bytes at `data`, as write answers it, except that a
// broken pipe gives EPIPE and never a SIGPIPE, and a file over its size
// limit EFBIG and never a SIGXFSZ, whatever the program's dispositions:
// both are held back for the write, and one it raised is taken back.
ssize_t writeWithoutSignals(int fd, const void* data, std::size_t size);

// The signals that stop a reader of a stream (the renderer's): while it
// exists each of `stopping` is held back except while waitReadable() waits,
// so that one coming at any moment ends that wait at once, and is seen by
// stopped(); each of `ignored` is ignored. The dispositions and the mask
// found come back on destruction. One may exist at a time.
class StopSignals {
 public:
  StopSignals(std::initializer_list<int> stopping, std::initializer_list<int> ignored);
  ~StopSignals();
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  // Waits until `fd` is readable (done), a stop signal comes (a break) or
  // the wait fails.
  Outcome waitReadable(int fd) const;
  // Whether a stop signal has come, now or at any time before.
  bool stopped() const;

 private:
  sigset_t stopping_;
  sigset_t maskFound_;
  sigset_t waitMask_;
};

}  // namespace cdinsert::os
