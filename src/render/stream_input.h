#pragma once
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "os/signals.h"
#include "os/unique_fd.h"

namespace cdinsert::render {

// The printer stream, read a block at a time from a file or standard input
// until it ends. SIGTERM stops it early, and so do SIGINT, SIGQUIT and SIGHUP
// unless the stream comes through a pipe or socket: then the program writing
// it ends the stream by closing it (or stops it with SIGTERM), and a Ctrl-C
// or a closed terminal meant for that program must not cut the stream short.
// A stop is seen through stopped(); the run then writes nothing. A file, and
// a pipe that has bytes waiting, are read at once, as much as a block holds;
// only a stream with nothing waiting is waited for.
class StreamInput {
 public:
  explicit StreamInput(const std::string& path);  // empty: standard input
  ~StreamInput();
  StreamInput(const StreamInput&) = delete;
  StreamInput& operator=(const StreamInput&) = delete;

  // The next block; empty once the stream has ended. Throws RenderError.
  std::string_view next();
  // Whether a stop signal has come, now or at any time before.
  bool stopped() const { return stops_->stopped(); }

 private:
  // Reads at most a block: its length, or -1 with errno (EAGAIN: nothing waits).
  long readBlock();
  [[noreturn]] void fail(int error) const;

  std::string name_;
  int fd_;
  std::optional<os::StopSignals> stops_;
  // Where a read never blocks: the file itself, or the pipe's own
  // non-blocking description; -1 for what is waited for before each read.
  int readFirst_ = -1;
  os::UniqueFd ownPipe_;
  std::array<char, 1 << 16> buffer_;
};

}  // namespace cdinsert::render
