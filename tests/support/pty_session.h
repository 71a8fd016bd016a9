#pragma once
#include <gtest/gtest.h>
#include <termios.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/child_process.h"
#include "support/virtual_terminal.h"

namespace cdinsert::test {

struct PtyOptions {
  std::vector<std::string> argv;  // argv[0] is the program's path
  std::vector<std::string> env;   // "NAME=value", over childEnvironment()'s defaults
  std::string workdir;            // empty: this process's own
  int rows = 25;
  int columns = 80;
};

// A program on its own pseudo-terminal, with a virtual terminal for a screen.
// Standard input and output are the terminal; standard error is a pipe that
// the session collects. Output is read only when the test pumps or waits, so
// nothing runs behind the test's back. The destructor kills a program that is
// still running. No descriptor of a session reaches another session's program,
// so sessions may run on several threads at once.
class PtySession {
 public:
  explicit PtySession(const PtyOptions& options);
  ~PtySession();
  PtySession(const PtySession&) = delete;
  PtySession& operator=(const PtySession&) = delete;

  // Bytes as a user's terminal sends them: "y\r", "\x1b[D" (Left), "\x7f"
  // (Backspace), "\x1c" (Ctrl-\), UTF-8 text.
  void type(std::string_view bytes);
  // Reads the output that has arrived, waiting up to `wait` for some.
  void pump(std::chrono::milliseconds wait = std::chrono::milliseconds{0});

  const VirtualTerminal& screen() const { return terminal_; }
  std::string row(int row) const { return terminal_.row(row); }
  std::string text(int row, int column, int width) const {
    return terminal_.text(row, column, width);
  }
  std::vector<std::string> rows() const;
  Cursor cursor() const { return terminal_.cursor(); }
  // The cursor as the terminal had it before the program wrote anything.
  Cursor initialCursor() const { return initialCursor_; }

  // Pumps until `done` holds; fails, with the screen, at the deadline or when
  // the program has ended without it.
  testing::AssertionResult waitUntil(const std::function<bool(const PtySession&)>& done,
                                     std::string_view what,
                                     std::chrono::milliseconds timeout = kDeadline);
  testing::AssertionResult waitForText(int row, std::string_view text,
                                       std::chrono::milliseconds timeout = kDeadline);

  // A new window size; the kernel sends the program SIGWINCH.
  void resize(int rows, int columns);
  void signal(int sig) { child_->signal(sig); }
  // The terminal's foreground process group: the program's own, where a shell
  // with job control started it.
  pid_t foregroundGroup() const;
  // Reads what is left and closes the terminal's master side: the window goes away.
  void closeMaster();

  // Fills the terminal's output buffer, which the session then does not read,
  // so the program's next write finds a terminal that takes nothing.
  void blockOutput();
  // Waits for the end of the program without reading its output, killing it
  // at the deadline. The wait status, or none at the deadline.
  std::optional<int> waitExitUnread(std::chrono::milliseconds timeout = kDeadline);

  // Waits for the end of the program, killing it at the deadline, and reads the
  // rest of its output and standard error. The wait status, or none at the deadline.
  std::optional<int> waitExit(std::chrono::milliseconds timeout = kDeadline);
  testing::AssertionResult exitsWith(int code, std::chrono::milliseconds timeout = kDeadline);

  // The terminal's settings when the program started, and now.
  const termios& initialModes() const { return initialModes_; }
  termios modes() const;
  size_t outputBytes() const { return outputBytes_; }
  const std::string& errorOutput() const { return errorOutput_; }

 private:
  bool readOutput();
  void readErrors();
  void drainErrors(std::chrono::steady_clock::time_point deadline);
  testing::AssertionResult failure(std::string_view what) const;

  VirtualTerminal terminal_;
  int master_ = -1;
  // Held open here too, so the terminal outlives the program: its last output
  // and its modes stay readable after it ends.
  int slave_ = -1;
  int errors_ = -1;
  termios initialModes_{};
  Cursor initialCursor_;
  size_t outputBytes_ = 0;
  std::string errorOutput_;
  std::optional<ChildProcess> child_;
};

}  // namespace cdinsert::test
