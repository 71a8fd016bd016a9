#pragma once
#include <sys/types.h>
#include <chrono>
#include <string>
#include <vector>

#include "platform/ports/descriptor_io.h"

namespace cdinsert::platform {

// The renderer program, started without a shell in a process group of its
// own (so the terminal's signals never reach it), reading a pipe. Its
// standard output is discarded and its standard error kept in an unlinked
// temporary file, so neither ever reaches the terminal.
class RendererProcess {
 public:
  RendererProcess() = default;
  RendererProcess(const RendererProcess&) = delete;
  RendererProcess& operator=(const RendererProcess&) = delete;
  // Stops a renderer still running at once.
  ~RendererProcess();

  // A program without a '/' is looked up on PATH. Returns 0 or the errno.
  int start(const std::string& program, const std::vector<std::string>& arguments);
  bool started() const { return pid_ > 0; }
  // The write end of the renderer's standard input; non-blocking.
  int input() const { return input_.get(); }

  // Closes the input and waits for the renderer to exit, at most `wait`,
  // then stops it. Returns "" after a clean exit, else what went wrong,
  // e.g. "renderer failed (exit status 1): cannot write x.pdf".
  std::string finish(std::chrono::milliseconds wait);

 private:
  bool waitForExit(std::chrono::milliseconds wait, int& status);
  void stop();
  std::string lastErrorLine() const;

  pid_t pid_ = -1;
  UniqueFd input_;
  UniqueFd errors_;
};

}  // namespace cdinsert::platform
