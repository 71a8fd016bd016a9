#pragma once

namespace cdinsert::terminal {

// Whether the kernel would discard a stop signal sent to this process now:
// its process group is orphaned, as when the program leads its own session
// (ssh -t, tmux new, xterm -e). It looks at the program and at the ancestors
// that share its group (a `make run`, a wrapper script); when /proc cannot
// say, the stop is taken to be real. Async-signal-safe: only getppid,
// getpgrp, getpgid, getsid, open, read and close.
bool stopWouldBeDiscarded();

}  // namespace cdinsert::terminal
