/*
 * Drives the console through fakes of its terminal, keyboard and clock, so that no test needs a
 * real screen or waits in real time. Two screens matter: screen() is the console's own state,
 * changed by each write, while terminal.shown is what the terminal was last given to show. Rows
 * and columns count from 1, on 25 rows of 80. A break is only a pending request until a call that
 * looks for it throws ProgramEnd, and several tests depend on which calls look.
 */
#include "console/console.h"

#include <gtest/gtest.h>

#include "errors/error_numbers.h"
#include "fakes/fakes.h"

namespace cdinsert::console {
namespace {

using fakes::rowText;

// Each test gets a fresh fixture, started and cleared, with the cursor at row 1, column 1.
struct ConsoleTest : ::testing::Test, fakes::FakeConsole {
  void SetUp() override {
    console.startConsole();
    console.clearScreen();
  }
  const Screen& screen() const { return console.screen(); }
  void expectCursor(int row, int column) const {
    EXPECT_EQ(screen().cursorRow, row);
    EXPECT_EQ(screen().cursorColumn, column);
  }
  // Fills rows 1 to 25 with their row number's letter, A to Y.
  void fillRows() {
    // The cursor is set for each row because line feeds would scroll rows 1 to 24. One letter
    // leaves the cursor in column 2, so even row 25 does not wrap.
    for (int r = 1; r <= 25; ++r) {
      console.setCursor(r, 1);
      console.writeScreenBytes(std::string(1, static_cast<char>('A' + r - 1)));
    }
  }
};

struct FitCase {
  int column;
  std::size_t length;
  int textRow;  // where the text starts
  int endRow;   // where the cursor ends
  int endColumn;
};

// Text stays on the row if column + length - 1 is at most 80: 31 + 50 - 1 is exactly 80, but 40 +
// 50 - 1 is 89. Text longer than a row never fits, so it starts a new row even from column 1.
// Empty text moves nothing, even in column 80.
TEST_F(ConsoleTest, ShowTextFitsTheTextOnTheRowOrStartsANewOne) {
  const FitCase cases[] = {
      {40, 50, 2, 2, 51},  // does not fit: a new row first
      {31, 50, 1, 2, 1},   // ends exactly in column 80: stays, then wraps
      {1, 100, 2, 3, 21},  // longer than a row: an empty row, 80, then 20
      {1, 80, 1, 2, 1},   {80, 1, 1, 2, 1}, {80, 0, 1, 1, 80},
  };
  for (const FitCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "column " << c.column << ", " << c.length << " bytes");
    console.clearScreen();
    console.setCursor(1, c.column);
    console.showText(std::string(c.length, 'x'));
    expectCursor(c.endRow, c.endColumn);
    // Empty text leaves no cell to look at.
    if (c.length > 0) {
      EXPECT_EQ(screen().cell(c.textRow, c.textRow == 1 ? c.column : 1).character, 'x');
    }
    // The move to a new row must come before the first letter, so nothing may be left on row 1.
    if (c.textRow == 2) {
      EXPECT_EQ(rowText(screen(), 1), "");
    }
  }
}

// Row 25 stands outside the scrolled part. The first line feed, on row 24, drops A and moves B to
// X up one row. The second starts on row 25, yet goes to row 24 and scrolls as well, so C reaches
// the top while Y stays.
TEST_F(ConsoleTest, LineFeedsScrollRowsOneTo24AndKeepRow25) {
  fillRows();
  console.setCursor(24, 5);
  console.endLine();
  expectCursor(24, 1);
  EXPECT_EQ(rowText(screen(), 1), "B");
  EXPECT_EQ(rowText(screen(), 23), "X");
  EXPECT_EQ(rowText(screen(), 24), "");
  EXPECT_EQ(rowText(screen(), 25), "Y");

  console.setCursor(25, 10);
  console.endLine();
  expectCursor(24, 1);
  EXPECT_EQ(rowText(screen(), 1), "C");
  EXPECT_EQ(rowText(screen(), 25), "Y");
}

// The wrap happens as soon as column 80 is written, not when the next character comes. So "ab" has
// already scrolled up to row 23 when it is checked. A wrap from row 25 also ends on row 24, and
// the z stays where it was written.
TEST_F(ConsoleTest, WritingWrapsRightAfterColumn80AndScrollsAtTheBottom) {
  console.setCursor(24, 79);
  console.writeScreenBytes("ab");
  expectCursor(24, 1);
  EXPECT_EQ(rowText(screen(), 23), std::string(78, ' ') + "ab");
  console.setCursor(25, 80);
  console.writeScreenBytes("z");
  expectCursor(24, 1);
  EXPECT_EQ(screen().cell(25, 80).character, 'z');
}

struct ControlCase {
  const char* name;
  int row, column;
  std::string bytes;
  int endRow, endColumn;
};

// Tab stops are 8 columns apart: 1, 9, 17 and so on to 73. The next would be 81, so a tab from 73
// or later fills the row and wraps. The cursor bytes do not scroll: up, down and right stop at the
// edges, down already at row 24, and left goes back to the end of the row above. The zero byte is
// built with a count because the literal "\0" would make an empty string.
TEST_F(ConsoleTest, ControlBytesMoveTheCursor) {
  const ControlCase cases[] = {
      {"tab from 1", 3, 1, "\t", 3, 9},
      {"tab from 9", 3, 9, "\t", 3, 17},
      {"tab from 12", 3, 12, "\t", 3, 17},
      {"tab from 73 runs to 80 and wraps", 3, 73, "\t", 4, 1},
      {"tab from 75", 3, 75, "\t", 4, 1},
      {"line feed", 3, 7, "\n", 4, 1},
      {"carriage return", 3, 7, "\r", 4, 1},
      {"home", 3, 7, "\x0b", 1, 1},
      {"right", 3, 7, "\x1c", 3, 8},
      {"right at 80", 3, 80, "\x1c", 3, 80},
      {"left", 3, 7, "\x1d", 3, 6},
      {"left at column 1", 3, 1, "\x1d", 2, 80},
      {"left at row 1, column 1", 1, 1, "\x1d", 1, 1},
      {"up", 3, 7, "\x1e", 2, 7},
      {"up on row 1", 1, 7, "\x1e", 1, 7},
      {"down", 3, 7, "\x1f", 4, 7},
      {"down on row 24", 24, 7, "\x1f", 24, 7},
      {"down on row 25", 25, 7, "\x1f", 25, 7},
      {"bell", 3, 7, "\x07", 3, 7},
      {"byte 0 is a character", 3, 7, std::string(1, '\0'), 3, 8},
      {"escape is a character", 3, 7, "\x1b", 3, 8},
  };
  for (const ControlCase& c : cases) {
    SCOPED_TRACE(c.name);
    console.setCursor(c.row, c.column);
    console.writeScreenBytes(c.bytes);
    expectCursor(c.endRow, c.endColumn);
  }
  // The count runs over the whole table, which rings the bell in one case.
  EXPECT_EQ(terminal.beeps, 1);
}

TEST_F(ConsoleTest, TabWritesSpacesAndFormFeedClears) {
  console.setCursor(2, 1);
  console.writeScreenBytes("ab\tc");
  EXPECT_EQ(rowText(screen(), 2), "ab      c");
  console.writeScreenBytes("\x0c");
  EXPECT_EQ(rowText(screen(), 2), "");
  expectCursor(1, 1);
}

// Row 25 is kept by scrolling but not by clearing. The cursor goes home, yet stays hidden and
// keeps its shape.
TEST_F(ConsoleTest, ClearScreenBlanksRow25AndKeepsTheCursorLook) {
  fillRows();
  console.showCursor(0);
  console.setCursorShape(7, 7);
  console.clearScreen();
  for (int r = 1; r <= 25; ++r) EXPECT_EQ(rowText(screen(), r), "");
  expectCursor(1, 1);
  EXPECT_FALSE(screen().cursorVisible);
  EXPECT_EQ(screen().cursorShape, kUnderlineCursorShape);
}

// Each pair is just outside one edge, apart from row 0, which has a valid column. The cursor
// starts at 25,1 so that a half-applied move, to row 1 for instance, would show.
TEST_F(ConsoleTest, SetCursorOutsideTheScreenRaises5AndChangesNothing) {
  console.setCursor(25, 1);
  const std::pair<int, int> bad[] = {{26, 1}, {0, 5}, {1, 0}, {1, 81}};
  for (auto [row, column] : bad) {
    try {
      console.setCursor(row, column);
      ADD_FAILURE() << row << "," << column << " accepted";
    } catch (const errors::RaisedError& e) {
      EXPECT_EQ(e.number, errors::kArgumentOutOfRange);
    }
    expectCursor(25, 1);
  }
}

// One bad value, as either argument, voids the whole call; it is not cut down to 32. The last call
// shows that a good pair still works afterwards.
TEST_F(ConsoleTest, CursorShapeAbove32ChangesNothing) {
  console.setCursorShape(33, 7);
  EXPECT_EQ(screen().cursorShape, kStartupCursorShape);
  console.setCursorShape(7, 40);
  EXPECT_EQ(screen().cursorShape, kStartupCursorShape);
  console.setCursorShape(7, 7);
  EXPECT_EQ(screen().cursorShape, kUnderlineCursorShape);
}

// At about 18.2 ticks a second, 2 s is 36.4 ticks and becomes 36. Half a tick goes to 0 and one
// and a half to 2, the even neighbours. A full day is the longest pause allowed; a second more
// raises the error, as does a negative one.
TEST_F(ConsoleTest, PauseCountsTicksRoundedHalfToEven) {
  const std::pair<double, long> cases[] = {{2, 36},
                                           {0, 0},
                                           {1, 18},
                                           {0.5 / Clock::kTicksPerSecond, 0},
                                           {1.5 / Clock::kTicksPerSecond, 2},
                                           {86400, 1573040}};
  for (auto [seconds, ticks] : cases) {
    clock.ticks = 0;
    console.pause(seconds);
    EXPECT_EQ(clock.ticks, ticks) << seconds << " s";
  }
  for (double bad : {-1.0, 86401.0}) {
    try {
      console.pause(bad);
      ADD_FAILURE() << bad << " accepted";
    } catch (const errors::RaisedError& e) {
      EXPECT_EQ(e.number, errors::kArgumentOutOfRange);
    }
  }
}

// The break is requested during the pause, but the pause still runs its 36 ticks. Clearing empties
// row 1, so the last check shows that showText threw before it wrote anything.
TEST_F(ConsoleTest, PauseShowsTheScreenFirstAndABreakWaitsForTheNextText) {
  console.showText("before");
  clock.onTick = [&] { breakRequest.request(); };
  const int shows = terminal.shows;
  console.pause(2);
  EXPECT_EQ(clock.ticks, 36);
  EXPECT_GT(terminal.shows, shows);
  EXPECT_EQ(rowText(terminal.shown, 1), "before");
  console.clearScreen();  // does not look for a break
  EXPECT_THROW(console.showText("after"), errors::ProgramEnd);
  EXPECT_EQ(rowText(screen(), 1), "");
}

// The three chained calls queue three bursts, and a wait takes in a whole burst, so five reads
// need only three waits. The expected text is given its length because it holds a zero byte.
TEST_F(ConsoleTest, ReadKeyReturnsQueuedKeysInOrderWithoutEcho) {
  keyboard.type("ab").press(fakes::kArrowUp).type("\x03\r");
  std::string read;
  for (int i = 0; i < 5; ++i) read += console.readKey().view();
  EXPECT_EQ(read, std::string("ab\0\x03\r", 5));
  EXPECT_EQ(rowText(screen(), 1), "");
  expectCursor(1, 1);
  EXPECT_EQ(keyboard.waits, 3) << "one wait per burst";
}

// The screen is shown before the wait, so "kept" is visible although the run ends. Throwing also
// uses up the request, which is then no longer pending.
TEST_F(ConsoleTest, ABreakWhileWaitingForAKeyEndsTheRun) {
  console.showText("kept");
  keyboard.pressBreak().type("x");
  EXPECT_THROW(console.readKey(), errors::ProgramEnd);
  EXPECT_EQ(rowText(terminal.shown, 1), "kept");
  EXPECT_FALSE(breakRequest.pending());
}

TEST_F(ConsoleTest, ABreakSeenByShowTextDiscardsTheQueuedKeys) {
  keyboard.type("abc");
  // This read takes in the whole burst, leaving "b" and "c" queued in the console for the break to
  // discard.
  EXPECT_EQ(console.readKey(), "a");
  breakRequest.request();
  EXPECT_THROW(console.showText("x"), errors::ProgramEnd);
  // "b" and "c" are gone: the next read has to wait, and the script is over.
  keyboard.breakRequest = nullptr;
  keyboard.type("z");
  // Were the old keys still queued, this would give "b".
  EXPECT_EQ(console.readKey(), "z");
}

// The checks read terminal.shown, so they hold only if the restored cursor was also sent to the
// terminal. Shape and visibility go back to the startup look; the position stays.
TEST_F(ConsoleTest, FinishScreenRestoresTheStartupCursorAndShowsTheScreen) {
  console.setCursor(5, 9);
  console.showCursor(0);
  console.setCursorShape(7, 7);
  console.finishScreen();
  EXPECT_TRUE(terminal.shown.cursorVisible);
  EXPECT_EQ(terminal.shown.cursorShape, kStartupCursorShape);
  EXPECT_EQ(terminal.shown.cursorRow, 5);
  EXPECT_EQ(terminal.shown.cursorColumn, 9);
}

}  // namespace
}  // namespace cdinsert::console
