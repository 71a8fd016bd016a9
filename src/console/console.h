#pragma once
#include <deque>
#include <string>
#include <string_view>

#include "console/break_request.h"
#include "console/clock.h"
#include "console/keyboard.h"
#include "console/screen.h"
#include "console/terminal.h"
#include "console/text.h"

namespace cdinsert::console {

// The program's only way to the screen, the keyboard and the clock: a 25 x 80
// screen model drawn on a terminal, the keyboard queue, the break request, the
// timed pause and the last screen of the run. The break request belongs to
// the caller, so that it outlives whatever sets it (a terminal's signal
// handlers).
class Console {
 public:
  Console(Terminal& terminal, Keyboard& keyboard, Clock& clock, BreakRequest& breakRequest);

  void startConsole();
  void clearScreen();
  void showText(std::string_view text);
  void endLine();
  // Row 1 to 25, column 1 to 80; error 5 otherwise.
  void setCursor(int row, int column);
  void showCursor(int visible);
  void setCursorShape(int startLine, int endLine);
  Text readKey();
  void pause(double seconds);
  // A pending break ends the run: the queued keys are dropped and
  // ProgramEnd is thrown, the one way out of a deep call.
  void checkBreak();
  // The run's last screen: the cursor as it was at the start, the model on
  // the terminal.
  void finishScreen();

  // Prompted input: the prompt, "? ", one typed line.
  Text askText(std::string_view prompt);
  long double askNumber(std::string_view prompt);

  // Writes bytes at the cursor with the control bytes carried out.
  void writeScreenBytes(std::string_view bytes);
  void lineFeed();
  // Makes the terminal show the model before the program waits on something
  // other than the keyboard (the printer).
  void flush();

  const Screen& screen() const { return screen_; }

 private:
  void writeByte(unsigned char byte);
  void putCharacter(unsigned char byte);
  void tab();
  void cursorLeft();
  Key nextKey();
  std::string editLine();
  void eraseLastTyped(std::string& line);

  Terminal& terminal_;
  Keyboard& keyboard_;
  Clock& clock_;
  Screen screen_;
  std::deque<Key> queue_;
  BreakRequest& breakRequest_;
  CursorShape startupCursorShape_ = kStartupCursorShape;
  bool startupCursorVisible_ = true;
  bool dirty_ = true;
};

}  // namespace cdinsert::console
