#pragma once
#include <termios.h>

#include <string_view>

#include "console/break_request.h"
#include "os/signals.h"

namespace cdinsert::terminal {

// What puts a terminal's cursor and attributes back as the shell expects them:
// cursor visible, the terminal's own cursor style, normal attributes.
inline constexpr std::string_view kTerminalReset = "\x1b[?25h\x1b[0 q\x1b[0m";
// What follows it when the cursor stands after text: the start of the next
// line, so the shell's prompt never follows the program's text on its row.
inline constexpr std::string_view kNextLine = "\r\n";

// What the signals mean while the program owns the terminal (os::SignalWatch
// handles them). SIGINT, SIGTERM and SIGHUP set the break request, ignored
// or not; SIGWINCH marks a resize, SIGCONT a resize and modes to set again;
// each wakes wakeFd(). A stop (SIGTSTP, SIGTTIN, SIGTTOU) puts the terminal
// back before the program stops, unless the kernel would discard the stop
// or the terminal is another group's. Every other signal that would end the
// program, and std::terminate, first puts the terminal back. Each way back
// ends with the cursor at the start of a line (kNextLine), discards input
// that was never read, and waits only briefly for a terminal that takes no
// output. One may exist at a time.
class TerminalSignals {
 public:
  // `inFd` gets `original` back, and `outFd` the reset bytes, on a fatal path.
  TerminalSignals(int inFd, int outFd, const termios& original);
  ~TerminalSignals() { uninstall(); }
  TerminalSignals(const TerminalSignals&) = delete;
  TerminalSignals& operator=(const TerminalSignals&) = delete;

  // The earlier dispositions back; the pipe closed. Idempotent.
  void uninstall();

  // From now on a break sets `request`; one that came before sets it at once.
  void watchBreak(console::BreakRequest& request);
  // A break for a reason other than a signal (the terminal has gone).
  void requestBreak();
  // How many break signals have come: output stops waiting long after one.
  unsigned breakSignals() const { return os::SignalWatch::breakSignals(); }
  // Whether a resize, or a continue after a stop, came since the last call.
  bool takeResize() { return os::SignalWatch::takeResize(); }
  // Whether the program was continued after a stop since the last call.
  bool takeContinue() { return os::SignalWatch::takeContinue(); }
  // Where the terminal's cursor stands now, for a way back (kNextLine).
  void noteCursorAtLineStart(bool atLineStart);

  // Readable when a signal has come since the last drain.
  int wakeFd() const { return watch_.wakeFd(); }
  void drainWake() { watch_.drainWake(); }

 private:
  os::SignalWatch watch_;
};

}  // namespace cdinsert::terminal
