#pragma once
#include <signal.h>

#include <array>
#include <string>
#include <string_view>

namespace cdinsert::render {

// The printer stream, read a block at a time from a file or standard input
// until it ends. SIGTERM stops it early, and so do SIGINT, SIGQUIT and SIGHUP
// unless the stream comes through a pipe or socket: then the program writing
// it ends the stream by closing it (or stops it with SIGTERM), and a Ctrl-C
// or a closed terminal meant for that program must not cut the stream short.
// A stop is seen through stopped(); the run then writes nothing.
class StreamInput {
 public:
  explicit StreamInput(const std::string& path);  // empty: standard input
  ~StreamInput();
  StreamInput(const StreamInput&) = delete;
  StreamInput& operator=(const StreamInput&) = delete;

  // The next block; empty once the stream has ended. Throws RenderError.
  std::string_view next();
  // Whether a stop signal has come, now or at any time before.
  bool stopped() const;

 private:
  void watchSignals();

  std::string name_;
  int fd_;
  sigset_t waitMask_;
  std::array<char, 1 << 16> buffer_;
};

}  // namespace cdinsert::render
