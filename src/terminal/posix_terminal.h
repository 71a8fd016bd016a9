#pragma once
#include <termios.h>

#include <array>
#include <chrono>
#include <deque>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "console/keyboard.h"
#include "console/terminal.h"
#include "print/wait_interrupt.h"
#include "terminal/key_decoder.h"
#include "terminal/screen_painter.h"
#include "terminal/terminal_modes.h"
#include "terminal/terminal_signals.h"

namespace cdinsert::terminal {

// The display and the keyboard on a POSIX terminal: the screen model painted
// incrementally, keys decoded from the terminal's input, and Ctrl-\ and the
// terminating signals as the break request. As a WaitInterrupt it lets a
// printer wait or a pause watch the terminal: keys typed meanwhile are kept
// for the keyboard queue, in order. Construction puts the terminal into its
// key-reading modes; restore() (and the destructor) puts back exactly what
// was found. One may exist at a time.
class PosixTerminal : public console::Terminal, public console::Keyboard, public WaitInterrupt {
 public:
  // Nothing when both descriptors are terminals of at least 80x24;
  // otherwise a line that says what is wrong.
  static std::optional<std::string> checkTerminal(int inFd, int outFd);

  // Throws std::system_error when `inFd` is no terminal, std::logic_error
  // when another PosixTerminal holds the signals.
  PosixTerminal(int inFd, int outFd);
  ~PosixTerminal() override { restore(); }
  PosixTerminal(const PosixTerminal&) = delete;
  PosixTerminal& operator=(const PosixTerminal&) = delete;

  // The original settings, a visible cursor in the terminal's own style,
  // normal attributes and the earlier signal handling back; the screen stays
  // as it is. Never waits long for a terminal that takes no output.
  // Idempotent.
  void restore();

  void show(const console::Screen& screen) override;
  void beep() override;

  void watchBreak(console::BreakRequest& request) override;
  void takeReady(std::deque<console::Key>& queue) override;
  void wait(std::deque<console::Key>& queue) override;

  // The terminal's input and the signals' wake pipe.
  std::span<const int> wakeFds() const override { return wakeFds_; }
  bool breakRequested() override;

 private:
  // Reads and decodes what input there is; `known` when a wait has just
  // found some.
  void readAvailable(std::deque<console::Key>& queue, bool known);
  void decode(std::string_view bytes, std::deque<console::Key>& queue);
  // The keys a wait for something else decoded, onto the queue.
  void takePending(std::deque<console::Key>& queue);
  bool inputWaiting() const;
  void endOfInput();
  void send(std::string_view bytes);
  bool ending() const;
  bool awaitWritable() const;
  void loseOutput();
  void requestBreak();

  int inFd_;
  int outFd_;
  termios original_;
  bool utf8_;
  WindowSize size_;
  TerminalSignals signals_;
  KeyDecoder decoder_;
  ScreenPainter painter_;
  std::array<int, 2> wakeFds_;
  std::string output_;
  // Keys decoded during a wait for something else, for the next read.
  std::deque<console::Key> pending_;
  // When input last came: an Esc left waiting longer than a moment is the Esc key.
  std::chrono::steady_clock::time_point lastInput_;
  console::BreakRequest* request_ = nullptr;
  bool breakKey_ = false;
  bool inputEnded_ = false;
  bool outputLost_ = false;
  bool restored_ = false;
};

}  // namespace cdinsert::terminal
