#pragma once
#include <cstddef>
#include <string_view>

namespace cdinsert::bench {

// A pseudo-terminal for the keyboard and a pipe for the display: the real
// terminal code reads keys from the slave side and paints into the pipe,
// which the benchmark drains to count what was written.
class TerminalRig {
 public:
  // Throws std::system_error when the system has no pseudo-terminal to give.
  TerminalRig();
  ~TerminalRig();
  TerminalRig(const TerminalRig&) = delete;
  TerminalRig& operator=(const TerminalRig&) = delete;

  int keyboardFd() const { return slave_; }
  int displayFd() const { return pipeWrite_; }

  // Sends `bytes` as the terminal sends typed keys.
  void type(std::string_view bytes);
  // Reads what has been painted since the last drain; returns how many bytes.
  std::size_t drain();

 private:
  int master_ = -1;
  int slave_ = -1;
  int pipeRead_ = -1;
  int pipeWrite_ = -1;
};

}  // namespace cdinsert::bench
