#pragma once
#include <termios.h>

#include <string_view>

#include "services/break_request.h"

namespace cdinsert::terminal {

// What puts a terminal's cursor and attributes back as the shell expects them:
// cursor visible, the terminal's own cursor style, normal attributes.
inline constexpr std::string_view kTerminalReset = "\x1b[?25h\x1b[0 q\x1b[0m";

// The process's signal handling while the program owns the terminal.
// SIGINT, SIGTERM and SIGHUP set the break request; SIGWINCH marks a resize,
// SIGCONT a resize and modes to set again; each writes a byte to a pipe, so a
// wait can wake. A stop (SIGTSTP, SIGTTIN, SIGTTOU) puts the terminal back
// before the program stops, unless the kernel would discard the stop or the
// terminal is another group's. Every other signal that would end
// the program, and std::terminate, first puts the terminal back. Each way
// back discards input that was never read, and waits only briefly for a
// terminal that takes no output. One may exist at a time.
class SignalWatch {
 public:
  // `inFd` gets `original` back, and `outFd` the reset bytes, on a fatal path.
  SignalWatch(int inFd, int outFd, const termios& original);
  ~SignalWatch() { uninstall(); }
  SignalWatch(const SignalWatch&) = delete;
  SignalWatch& operator=(const SignalWatch&) = delete;

  // The earlier dispositions back; the pipe closed. Idempotent.
  void uninstall();

  // From now on a break sets `request`; one that came before sets it at once.
  void watchBreak(BreakRequest& request);
  // A break for a reason other than a signal (the terminal has gone).
  void requestBreak();
  // How many break signals have come: output stops waiting long after one.
  unsigned breakSignals() const;
  // Whether a resize, or a continue after a stop, came since the last call.
  bool takeResize();
  // Whether the program was continued after a stop since the last call.
  bool takeContinue();

  // Readable when a signal has come since the last drain.
  int wakeFd() const { return wakeRead_; }
  void drainWake();

 private:
  int wakeRead_ = -1;
  bool installed_ = false;
};

}  // namespace cdinsert::terminal
