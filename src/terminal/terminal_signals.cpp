#include "terminal/terminal_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>

#include "terminal/process_group.h"
#include "terminal/terminal_modes.h"

namespace cdinsert::terminal {

namespace {

// How long the way out waits for a terminal that takes no output.
constexpr int kHastyWriteMs = 200;

// Shared with the handlers, which may only touch lock-free atomics and make
// async-signal-safe calls.
std::atomic<console::BreakRequest*> gRequest{nullptr};
std::atomic<bool> gEarlyBreak{false};
std::atomic<bool> gHeld{false};
std::atomic<bool> gAtLineStart{true};
static_assert(std::atomic<console::BreakRequest*>::is_always_lock_free);

// For the ways back; set before the terminal is held (gHeld).
int gRestoreIn = -1;
int gRestoreOut = -1;
int gOutFlags = -1;  // the output's file status flags as found, shared with the shell
int gFlagsBeforeStop = -1;
termios gOriginal{};

void setBreak() {
  if (console::BreakRequest* request = gRequest.load()) {
    request->request();
  } else {
    gEarlyBreak.store(true);
  }
}

// Async-signal-safe: only fcntl, poll, write, tcflush and tcsetattr. The
// modes come back even when the terminal takes none of the reset bytes, and
// the output blocks again as found, even when the handler cut short a wait
// that had made it non-blocking.
void restoreTerminalInHaste() {
  if (!gHeld.load()) return;
  if (writeWithin(gRestoreOut, kTerminalReset, kHastyWriteMs) && !gAtLineStart.load() &&
      writeWithin(gRestoreOut, kNextLine, kHastyWriteMs))
    gAtLineStart.store(true);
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
bool beforeStop() {
  if (stopWouldBeDiscarded()) return false;
  // A write the stop cut short goes on afterwards as it was, non-blocking.
  gFlagsBeforeStop = fcntl(gRestoreOut, F_GETFL);
  if (holdsTheTerminal()) restoreTerminalInHaste();
  return true;
}

void afterStop() {
  if (gFlagsBeforeStop >= 0) fcntl(gRestoreOut, F_SETFL, gFlagsBeforeStop);
}

os::SignalMeaning terminalMeaning() {
  os::SignalMeaning meaning;
  meaning.onBreak = setBreak;
  meaning.breakKeepsIgnored = false;
  meaning.beforeEnd = restoreTerminalInHaste;
  meaning.terminal = true;
  meaning.beforeStop = beforeStop;
  meaning.afterStop = afterStop;
  return meaning;
}

}  // namespace

// The way back is known before the terminal leaves its modes: the caller
// sets them only after this.
TerminalSignals::TerminalSignals(int inFd, int outFd, const termios& original)
    : watch_(terminalMeaning()) {
  gRestoreIn = inFd;
  gRestoreOut = outFd;
  gOutFlags = fcntl(outFd, F_GETFL);
  gOriginal = original;
  gHeld.store(true);
}

void TerminalSignals::uninstall() {
  if (watch_.wakeFd() < 0) return;
  gHeld.store(false);
  gAtLineStart.store(true);
  watch_.uninstall();
  gRequest.store(nullptr);
  gEarlyBreak.store(false);
}

void TerminalSignals::noteCursorAtLineStart(bool atLineStart) {
  gAtLineStart.store(atLineStart);
}

void TerminalSignals::watchBreak(console::BreakRequest& request) {
  gRequest.store(&request);
  if (gEarlyBreak.exchange(false)) request.request();
}

void TerminalSignals::requestBreak() {
  setBreak();
  os::SignalWatch::wake();
}

}  // namespace cdinsert::terminal
