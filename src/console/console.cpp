/*
 * Keeps a screen model in memory and draws it on the terminal in flush and before a wait for a
 * key. Text goes byte by byte through writeByte, which carries out control bytes and puts the rest
 * at the cursor; changes set dirty_, so that flush can skip a needless redraw. A break is only
 * noted when it arrives, and checkBreak turns it into an exception at the points that call it.
 * startConsole saves the cursor state that finishScreen puts back, so it has to run first.
 */
#include "console/console.h"

#include <cmath>

#include "errors/error_numbers.h"

namespace cdinsert::console {

namespace {
constexpr unsigned char kBell = 7, kTab = 9, kLineFeed = 10, kHome = 11, kFormFeed = 12,
                        kReturn = 13, kRight = 28, kLeft = 29, kUp = 30, kDown = 31;
constexpr double kLongestPause = 86400;
}  // namespace

Console::Console(Terminal& terminal, Keyboard& keyboard, Clock& clock, BreakRequest& breakRequest)
    : terminal_(terminal), keyboard_(keyboard), clock_(clock), breakRequest_(breakRequest) {}

void Console::startConsole() {
  startupCursorShape_ = screen_.cursorShape;
  startupCursorVisible_ = screen_.cursorVisible;
  // Taken before the keyboard starts watching, so a stale request is dropped and a later one is
  // kept.
  breakRequest_.take();
  keyboard_.watchBreak(breakRequest_);
}

void Console::clearScreen() {
  screen_.clear();
  dirty_ = true;
}

void Console::showText(std::string_view text) {
  checkBreak();
  // At column 75 a text of 6 bytes still fits (74 + 6 = 80), while 7 bytes start on the next row.
  if (screen_.cursorColumn - 1 + static_cast<long>(text.size()) > Screen::kColumns) lineFeed();
  writeScreenBytes(text);
}

void Console::endLine() {
  writeByte(kReturn);
}

void Console::setCursor(int row, int column) {
  if (row < 1 || row > Screen::kRows || column < 1 || column > Screen::kColumns)
    errors::raiseError(errors::kArgumentOutOfRange);
  screen_.cursorRow = row;
  screen_.cursorColumn = column;
  dirty_ = true;
}

void Console::showCursor(int visible) {
  screen_.cursorVisible = visible != 0;
  dirty_ = true;
}

void Console::setCursorShape(int startLine, int endLine) {
  if (startLine > 32 || endLine > 32 || startLine < 0 || endLine < 0) return;
  screen_.cursorShape = CursorShape{startLine, endLine};
  dirty_ = true;
}

Text Console::readKey() {
  const Key key = nextKey();
  const char byte = static_cast<char>(key.character);
  return Text(std::string_view(&byte, 1));
}

void Console::pause(double seconds) {
  // The negated range also refuses NaN, for which both comparisons are false.
  if (!(seconds >= 0 && seconds <= kLongestPause)) errors::raiseError(errors::kArgumentOutOfRange);
  // The default rounding mode takes a half to the even neighbour.
  const long ticks = std::lrint(seconds * Clock::kTicksPerSecond);
  flush();
  // Half a second is 9.1 ticks, so 9 changes are awaited.
  for (long i = 0; i < ticks; ++i) clock_.waitForTickChange();
}

void Console::checkBreak() {
  if (!breakRequest_.take()) return;
  queue_.clear();
  throw errors::ProgramEnd{};
}

void Console::finishScreen() {
  screen_.cursorShape = startupCursorShape_;
  screen_.cursorVisible = startupCursorVisible_;
  dirty_ = true;
  flush();
}

void Console::writeScreenBytes(std::string_view bytes) {
  for (const char byte : bytes) writeByte(static_cast<unsigned char>(byte));
}

void Console::writeByte(unsigned char byte) {
  dirty_ = true;
  switch (byte) {
    case kBell:
      terminal_.beep();
      break;
    case kTab:
      tab();
      break;
    case kLineFeed:
    case kReturn:
      lineFeed();
      break;
    case kHome:
      setCursor(1, 1);
      break;
    case kFormFeed:
      clearScreen();
      break;
    case kRight:
      if (screen_.cursorColumn < Screen::kColumns) ++screen_.cursorColumn;
      break;
    case kLeft:
      cursorLeft();
      break;
    case kUp:
      if (screen_.cursorRow > 1) --screen_.cursorRow;
      break;
    case kDown:
      if (screen_.cursorRow < Screen::kWindowRows) ++screen_.cursorRow;
      break;
    default:
      putCharacter(byte);
  }
}

void Console::putCharacter(unsigned char byte) {
  screen_.put(screen_.cursorRow, screen_.cursorColumn, byte);
  if (++screen_.cursorColumn > Screen::kColumns) lineFeed();
}

void Console::tab() {
  // Column 1 gives 8 spaces, column 8 gives 1.
  const int spaces = 8 - (screen_.cursorColumn - 1) % 8;
  for (int i = 0; i < spaces; ++i) putCharacter(' ');
}

// From column 1 the cursor wraps to the end of the row above; in the top left corner it stays.
void Console::cursorLeft() {
  if (screen_.cursorColumn > 1) {
    --screen_.cursorColumn;
  } else if (screen_.cursorRow > 1) {
    --screen_.cursorRow;
    screen_.cursorColumn = Screen::kColumns;
  }
}

void Console::lineFeed() {
  dirty_ = true;
  screen_.cursorColumn = 1;
  if (screen_.cursorRow < Screen::kWindowRows) {
    ++screen_.cursorRow;
    return;
  }
  // setCursor accepts rows up to kRows, so a cursor below the window is brought back before the
  // scroll.
  screen_.cursorRow = Screen::kWindowRows;
  screen_.scrollWindow();
}

void Console::flush() {
  if (!dirty_) return;
  terminal_.show(screen_);
  dirty_ = false;
}

// The next key from the queue; keys already typed are taken without a
// refresh, so a pasted burst costs one refresh.
Key Console::nextKey() {
  for (;;) {
    if (queue_.empty()) keyboard_.takeReady(queue_);
    if (!queue_.empty()) {
      const Key key = queue_.front();
      queue_.pop_front();
      return key;
    }
    // Reached only with an empty queue, so keys that have arrived are served before a break; the
    // loop checks again after each wait.
    checkBreak();
    // Drawn even when dirty_ is false, since the wait may have ended for a redraw.
    terminal_.show(screen_);
    dirty_ = false;
    keyboard_.wait(queue_);
  }
}

}  // namespace cdinsert::console
