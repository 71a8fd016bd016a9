#pragma once
#include <signal.h>

#include <array>
#include <string>
#include <string_view>

namespace cdinsert::render {

// The printer stream, read a block at a time from a file or standard input
// until it ends. SIGTERM ends it early, and so do SIGINT, SIGQUIT and SIGHUP
// unless the stream comes through a pipe or socket: then the program writing
// it ends the stream by closing it, and a Ctrl-C or a closed terminal meant
// for that program must not cut the stream short.
class StreamInput {
 public:
  explicit StreamInput(const std::string& path);  // empty: standard input
  ~StreamInput();
  StreamInput(const StreamInput&) = delete;
  StreamInput& operator=(const StreamInput&) = delete;

  // The next block; empty once the stream has ended. Throws RenderError.
  std::string_view next();
  // Whether a signal ended the stream.
  bool stopped() const;

 private:
  void watchSignals();

  std::string name_;
  int fd_;
  sigset_t waitMask_;
  std::array<char, 1 << 16> buffer_;
};

}  // namespace cdinsert::render
