#pragma once
#include <sys/types.h>
#include <chrono>
#include <string>
#include <vector>

#include "ports/descriptor_io.h"

namespace cdinsert::ports {

// The renderer program, started without a shell in a process group of its
// own (so the terminal's signals never reach it), reading a pipe. Its
// output is put in place only once awaitExit() confirms that the input is
// whole: if cdinsert dies mid-job, the earlier file stays. Its
// standard output is discarded (or is a descriptor the caller names) and its
// standard error kept in an unlinked temporary file, so neither ever reaches
// the terminal.
class RendererProcess {
 public:
  RendererProcess() = default;
  RendererProcess(const RendererProcess&) = delete;
  RendererProcess& operator=(const RendererProcess&) = delete;
  ~RendererProcess() { stop(); }

  // A program without a '/' is looked up on PATH. `output`, when not -1, is
  // the renderer's standard output.
  os::Outcome start(const std::string& program, const std::vector<std::string>& arguments,
                    int output = -1);
  bool started() const { return pid_ > 0; }
  // The write end of the renderer's standard input; non-blocking.
  int input() const { return input_.get(); }

  // Confirms that the input is whole, closes it and waits within `wait` for
  // the renderer to exit. Done when it exited cleanly; a failure that says
  // what went wrong, e.g. "renderer failed (exit status 1): cannot write
  // x.pdf"; or the deadline or a break, with the renderer still running.
  os::Outcome awaitExit(PortWait& wait);
  // After it has gone (awaitExit, stop): whether it exited with status 0.
  bool exitedCleanly() const;
  // After a clean exit: the last file the renderer put in place, as it told
  // it; "" when it told nothing.
  std::string lastFile() const;
  // Ends a renderer still running: SIGTERM to its group, so that it writes
  // nothing more and removes what it has not put in place, then SIGKILL if
  // it has not gone within a moment.
  void stop();

 private:
  void kill();
  bool reaped();
  os::Outcome exitOutcome() const;
  std::string lastErrorLine() const;

  pid_t pid_ = -1;
  int status_ = -1;  // as waitpid gave it; -1 before an exit
  os::UniqueFd input_;
  os::UniqueFd
      complete_;  // a byte here tells the renderer its input is whole; its last file comes back
  bool confirmed_ = false;
  os::UniqueFd errors_;
  os::UniqueFd exited_;  // readable once the renderer has exited, where the system offers it
};

}  // namespace cdinsert::ports
