/*
 * Checks the bytes a ScreenPainter sends to bring a terminal in line with a console::Screen, in
 * two ways. Some tests compare the bytes themselves, which pins how short an update is; others
 * feed them to an emulated terminal and compare its cells and cursor with the model. The painter
 * remembers between calls what the terminal shows, so these tests paint once to reach a known
 * state, change the screen and paint again, and the order of the paints matters. Rows and columns
 * count from 1.
 */
#include "terminal/screen_painter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>

#include "cp437/cp437.h"
#include "support/virtual_terminal.h"

namespace cdinsert::terminal {
namespace {

using EmulatedTerminal = cdinsert::test::VirtualTerminal;
// The way out, as the terminal shows it below the screen.
constexpr std::string_view kWayOut = "Ctrl-\\ ends cdinsert";

// Attributes are reset before the erase, since many terminals fill erased cells with the current
// background.
constexpr std::string_view kClear = "\x1b[0m\x1b[H\x1b[2J";

// Gives the bytes of this one call, starting from an empty string, so a result of "" means the
// painter had nothing to send.
std::string paint(ScreenPainter& painter, const console::Screen& screen) {
  std::string out;
  painter.paint(screen, out);
  return out;
}

// Puts the text in one row without wrapping and leaves the model's cursor alone, so callers keep
// the text within the row and set the cursor themselves.
void write(console::Screen& screen, int row, int column, std::string_view text) {
  for (const char c : text) screen.put(row, column++, static_cast<uint8_t>(c));
}

TEST(ScreenPainter, FirstPaintClearsTheTerminalAndDrawsWhatIsNotBlank) {
  ScreenPainter painter(true, 25, 80);
  console::Screen screen;
  write(screen, 1, 1, "Hi");
  // Drawing "Hi" from column 1 leaves the terminal's cursor in column 3 already, so no bytes to
  // move it may follow.
  screen.cursorColumn = 3;
  EXPECT_EQ(paint(painter, screen), std::string(kClear) + "Hi");
  EXPECT_EQ(paint(painter, screen), "");
}

// Below the screen, where there is a row for it, the way out, dim; then the
// cursor goes where the model has it.
TEST(ScreenPainter, TallerTerminalGetsTheWayOutDimBelowTheScreen) {
  ScreenPainter painter(true, 26, 80);
  console::Screen screen;
  write(screen, 1, 1, "Hi");
  screen.cursorColumn = 3;
  // The dim attribute is reset before the cursor goes home, or "Hi" would be drawn dim as well.
  EXPECT_EQ(paint(painter, screen),
            std::string(kClear) + "\x1b[26H\x1b[2mCtrl-\\ ends cdinsert\x1b[0m\x1b[HHi");
  EXPECT_FALSE(painter.cursorAtLineStart());
  screen.cursorColumn = 1;
  // Line start means column 1 of whichever row the cursor is on, not just the top left corner.
  screen.cursorRow = 2;
  paint(painter, screen);
  EXPECT_TRUE(painter.cursorAtLineStart());
}

// What a small change costs, from a screen already shown with "abc" in
// columns 7 to 9 of row 5 and the cursor after it.
struct Change {
  const char* name;
  bool utf8;
  std::function<void(console::Screen&)> change;
  // The whole output of the paint after the change, cursor movement included; anything extra fails
  // the case.
  std::string_view bytes;
};

// Each expected string starts with the terminal's cursor at row 5, column 10. A forward move is
// the distance: from column 10 to 20 is 10, to 80 is 70. After a byte in column 80 the cursor is
// sent to its place by row and column, because a terminal may hold it there with a wrap pending,
// where relative moves are unreliable.
const Change kChanges[] = {
    {"typed character", true,
     [](console::Screen& s) {
       s.put(5, 10, 'x');
       s.cursorColumn = 11;
     },
     "x"},
    {"erased with left, space, left", true,
     [](console::Screen& s) {
       // Backspace goes from column 10 to 9, the space blanks 9 and moves on to 10, and the second
       // backspace ends on 9, where the model has the cursor.
       s.put(5, 9, ' ');
       s.cursorColumn = 9;
     },
     "\b \b"},
    {"cursor only", true, [](console::Screen& s) { s.cursorColumn = 20; }, "\x1b[10C"},
    {"far change and back", true, [](console::Screen& s) { s.put(20, 1, 'Z'); },
     "\x1b[20HZ\x1b[5;10H"},
    {"short gap rewritten", true,
     [](console::Screen& s) {
       // Three backspaces reach column 7. The unchanged b in column 8 is sent again, since one
       // byte is shorter than an escape sequence that skips it, and C leaves the cursor in column
       // 10 as wanted.
       s.put(5, 7, 'A');
       s.put(5, 9, 'C');
     },
     "\b\b\bAbC"},
    {"last column positions afresh", true, [](console::Screen& s) { s.put(5, 80, 'z'); },
     "\x1b[70Cz\x1b[5;10H"},
    {"byte 0 on a blank shows nothing new", true, [](console::Screen& s) { s.put(1, 1, 0); }, ""},
    {"byte 0 is a blank", true, [](console::Screen& s) { s.put(5, 7, 0); }, "\b\b\b \x1b[2C"},
    {"box drawing in utf-8", true,
     [](console::Screen& s) {
       s.put(5, 10, 0xC4);
       s.cursorColumn = 11;
     },
     "\u2500"},
    {"box drawing in ascii", false,
     [](console::Screen& s) {
       // The same byte as in the case before, but a painter without UTF-8 has to stand a plain
       // character in for the line.
       s.put(5, 10, 0xC4);
       s.cursorColumn = 11;
     },
     "-"},
    {"letter without ascii", false,
     [](console::Screen& s) {
       // 0x82 is an accented e in code page 437; with no ASCII form of its own it comes out as a
       // question mark, still one column wide, so the cursor count stays right.
       s.put(5, 10, 0x82);
       s.cursorColumn = 11;
     },
     "?"},
    {"hidden cursor", true, [](console::Screen& s) { s.cursorVisible = false; }, "\x1b[?25l"},
    {"hidden before drawing", true,
     [](console::Screen& s) {
       // Hiding comes first in the output although the character changes too, so the cursor is not
       // seen running along with the drawing.
       s.cursorVisible = false;
       s.put(5, 10, 'x');
       s.cursorColumn = 11;
     },
     "\x1b[?25lx"},
    {"underline cursor", true,
     [](console::Screen& s) { s.cursorShape = console::kUnderlineCursorShape; }, "\x1b[4 q"},
    {"other shapes are a block", true,
     [](console::Screen& s) {
       s.cursorShape = {0, 7};
     },
     "\x1b[2 q"},
    {"startup shape is the terminal's own", true,
     [](console::Screen& s) {
       // Nothing is sent because the painter takes this shape to be in force from the start; a
       // terminal whose user chose another cursor keeps it.
       s.cursorShape = {6, 7};
     },
     ""},
};

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Change. Without it a failing case would be printed as raw bytes.
void PrintTo(const Change& c, std::ostream* out) {
  *out << c.name;
}

// A suite name apart from ScreenPainter, since googletest does not let plain TEST cases share a
// suite with a fixture class.
class ScreenPainterChange : public testing::TestWithParam<Change> {};

TEST_P(ScreenPainterChange, SendsOnlyTheDifference) {
  const Change& c = GetParam();
  ScreenPainter painter(c.utf8, 25, 80);
  console::Screen screen;
  write(screen, 5, 7, "abc");
  screen.cursorRow = 5;
  screen.cursorColumn = 10;
  // These bytes are dropped; the call is here to make "abc" and the cursor part of what the
  // painter believes is shown.
  paint(painter, screen);
  c.change(screen);
  EXPECT_EQ(paint(painter, screen), c.bytes);
  // A second paint of the same model must be empty, which shows that the painter recorded what it
  // had just sent.
  EXPECT_EQ(paint(painter, screen), "");
}

INSTANTIATE_TEST_SUITE_P(Table, ScreenPainterChange, testing::ValuesIn(kChanges),
                         [](const testing::TestParamInfo<Change>& param) {
                           std::string name;
                           // Test names may not hold spaces or punctuation, so "byte 0 is a blank"
                           // becomes byte_0_is_a_blank. Two names that differ only in such
                           // characters would collide.
                           for (const char* p = param.param.name; *p; ++p)
                             name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                           return name;
                         });

TEST(ScreenPainter, CursorStyleChangesOnlyWhenAsked) {
  ScreenPainter painter(true, 25, 80);
  console::Screen screen;
  paint(painter, screen);
  screen.cursorShape = console::kUnderlineCursorShape;
  EXPECT_EQ(paint(painter, screen), "\x1b[4 q");
  screen.cursorVisible = false;
  EXPECT_EQ(paint(painter, screen), "\x1b[?25l");
  screen.cursorVisible = true;
  screen.cursorRow = 2;
  // The cursor is moved while still hidden and shown afterwards. The underline shape set earlier
  // is not sent again, as hiding does not change it.
  EXPECT_EQ(paint(painter, screen), "\x1b[B\x1b[?25h");
  screen.cursorShape = console::kStartupCursorShape;
  EXPECT_EQ(paint(painter, screen), "\x1b[0 q");
}

TEST(ScreenPainter, BlankRestOfARowIsErased) {
  ScreenPainter painter(true, 25, 80);
  console::Screen screen;
  write(screen, 3, 1, "Hello, world");
  paint(painter, screen);
  // Blanks columns 6 to 12, the seven characters of ", world". With nothing after them in the row,
  // a three-byte erase to the end of the line replaces seven spaces, and the cursor then returns
  // home.
  write(screen, 3, 6, "       ");
  EXPECT_EQ(paint(painter, screen), "\x1b[3;6H\x1b[K\x1b[H");
}

TEST(ScreenPainter, SmallTerminalGetsOnlyWhatFits) {
  ScreenPainter painter(true, 20, 60);
  console::Screen screen;
  // One column too far right, and the B below one row too far down; neither may be sent, or the
  // terminal would wrap or overwrite its edge. C is in the last corner that fits.
  screen.put(1, 61, 'A');
  screen.put(21, 1, 'B');
  screen.put(20, 60, 'C');
  screen.cursorRow = 20;
  // Column 70 does not exist on this terminal, so the cursor is held at column 60.
  screen.cursorColumn = 70;
  EXPECT_EQ(paint(painter, screen), std::string(kClear) + "\x1b[20;60HC\x1b[20;60H");
}

// A 24-row terminal shows rows 1 to 24 until the cursor stands on row 25,
// then rows 2 to 25; moving between the two redraws only what differs.
TEST(ScreenPainter, TwentyFourRowsFollowTheCursorIncrementally) {
  EmulatedTerminal terminal(24, 80, true);
  ScreenPainter painter(true, 24, 80);
  console::Screen screen;
  for (int row = 1; row <= console::Screen::kRows; ++row)
    write(screen, row, 1, "row " + std::to_string(row));
  terminal.feed(paint(painter, screen));
  EXPECT_EQ(terminal.row(1), "row 1");
  EXPECT_EQ(terminal.row(24), "row 24");

  const struct {
    int cursorRow;
    int firstRowShown;
  } steps[] = {{25, 2}, {24, 1}, {25, 2}, {1, 1}};
  for (const auto& step : steps) {
    screen.cursorRow = step.cursorRow;
    screen.cursorColumn = 7;
    const std::string out = paint(painter, screen);
    // A full clear would also end in the right picture, so the cell checks alone would not notice
    // a repaint from scratch.
    EXPECT_EQ(out.find(kClear), std::string::npos) << "cursor on row " << step.cursorRow;
    terminal.feed(out);
    for (int row = 1; row <= 24; ++row)
      EXPECT_EQ(terminal.row(row), "row " + std::to_string(row + step.firstRowShown - 1));
    // With the cursor on row 25 and row 2 on top, it stands on terminal row 25 - 2 + 1 = 24.
    EXPECT_EQ(terminal.cursor().row, step.cursorRow - step.firstRowShown + 1);
    EXPECT_EQ(terminal.cursor().column, 7);
    EXPECT_EQ(terminal.scrolledRows(), 0);
  }
}

TEST(ScreenPainter, ResizeRepaintsInFull) {
  ScreenPainter painter(true, 20, 60);
  console::Screen screen;
  screen.put(1, 61, 'A');
  paint(painter, screen);
  // The model stays the same, so the repaint is due to this call alone. The A in column 61, cut
  // off before, now appears after a move of 60 from column 1.
  painter.resize(25, 80);
  EXPECT_EQ(paint(painter, screen), std::string(kClear) + "\x1b[60CA\r");
}

// The emulated terminal shows the model after any sequence of changes.
struct Emulation {
  // Rows come first here, while the printed names put columns first: {25, 80} is shown as 80x25.
  int rows;
  int columns;
  bool utf8;
};

void PrintTo(const Emulation& e, std::ostream* out) {
  *out << e.columns << "x" << e.rows << (e.utf8 ? " UTF-8" : " ASCII");
}

class ScreenPainterEmulation : public testing::TestWithParam<Emulation> {
 protected:
  // A terminal of fewer rows shows the lowest rows that hold the cursor.
  void expectShows(const EmulatedTerminal& terminal, const console::Screen& screen, int rows,
                   int columns) {
    // With 24 rows and the cursor on row 25 the top is row 2; with 20 rows and the cursor on row
    // 18 the sum gives -1, which is raised to 1.
    const int top = std::max(1, screen.cursorRow - rows + 1);
    for (int row = 1; row <= rows; ++row) {
      for (int column = 1; column <= columns; ++column) {
        // Tested before the cell is read, so a terminal larger than the model never asks for a
        // cell outside it; those places are expected blank.
        const bool inModel =
            row + top - 1 <= console::Screen::kRows && column <= console::Screen::kColumns;
        const uint8_t byte = inModel ? screen.cell(row + top - 1, column).character : ' ';
        char32_t expected = GetParam().utf8 ? cp437::cp437CodePoint(byte) : cp437::cp437Ascii(byte);
        // The way out, on the first row below the model where there is one.
        if (row == console::Screen::kRows + 1 && column <= static_cast<int>(kWayOut.size()))
          expected = static_cast<char32_t>(kWayOut[static_cast<std::size_t>(column - 1)]);
        ASSERT_EQ(terminal.at(row, column), expected) << "at " << row << "," << column << "\n"
                                                      << terminal.dump();
      }
    }
    EXPECT_EQ(terminal.cursor().row, screen.cursorRow - top + 1);
    EXPECT_EQ(terminal.cursor().column, std::min(screen.cursorColumn, columns));
    EXPECT_EQ(terminal.cursor().visible, screen.cursorVisible);
    const bool underline = screen.cursorShape == console::kUnderlineCursorShape;
    // The shape and blink checks together tell three states apart: a steady underline, a blinking
    // block for the startup shape and a steady block for the rest.
    EXPECT_EQ(terminal.cursor().shape, underline ? 2 : 1);
    EXPECT_EQ(terminal.cursor().blink, screen.cursorShape == console::kStartupCursorShape);
    EXPECT_EQ(terminal.scrolledRows(), 0);
  }
};

// Writes 0 to 19 random bytes, cut off at the row's end, and leaves the cursor after them as
// typing would. With 0 bytes it is just a cursor move.
void writeRun(console::Screen& screen, std::mt19937& random) {
  const int row = 1 + static_cast<int>(random() % console::Screen::kRows);
  int column = 1 + static_cast<int>(random() % console::Screen::kColumns);
  for (unsigned n = random() % 20; n > 0 && column <= console::Screen::kColumns; --n)
    screen.put(row, column++, static_cast<uint8_t>(random()));
  screen.cursorRow = row;
  // A run that fills the last column leaves column one past the edge, so it is brought back.
  screen.cursorColumn = std::min(column, console::Screen::kColumns);
}

// Makes one random change: each of the six listed cases has one chance in ten, and a written run
// the remaining four.
void randomChange(console::Screen& screen, std::mt19937& random) {
  static constexpr console::CursorShape kShapes[] = {
      console::kStartupCursorShape, console::kUnderlineCursorShape, {0, 7}};
  switch (random() % 10) {
    case 0:
      screen.clear();
      break;
    case 1:
      screen.scrollWindow();
      break;
    case 2:
      screen.cursorVisible = !screen.cursorVisible;
      break;
    case 3:
      // The 3 is the length of kShapes and must follow it.
      screen.cursorShape = kShapes[random() % 3];
      break;
    case 4:
      screen.cursorRow = 1 + static_cast<int>(random() % console::Screen::kRows);
      screen.cursorColumn = 1 + static_cast<int>(random() % console::Screen::kColumns);
      break;
    case 5:  // the corners, where wrapping and scrolling lurk
      screen.put(console::Screen::kRows, console::Screen::kColumns, static_cast<uint8_t>(random()));
      screen.put(console::Screen::kRows, 1, static_cast<uint8_t>(random()));
      screen.put(1, console::Screen::kColumns, static_cast<uint8_t>(random()));
      break;
    default:
      writeRun(screen, random);
  }
}

TEST_P(ScreenPainterEmulation, TerminalShowsTheModel) {
  const Emulation& e = GetParam();
  EmulatedTerminal terminal(e.rows, e.columns, e.utf8);
  // Text and a bold attribute from before the painter started must both be gone after its first
  // paint.
  terminal.feed("leftover text\r\n\x1b[1mbold");
  ScreenPainter painter(e.utf8, e.rows, e.columns);
  console::Screen screen;
  // The seed depends only on the case, 25081 for 80x25 in UTF-8, and mt19937 gives the same
  // numbers everywhere, so a failure can be repeated.
  std::mt19937 random(static_cast<unsigned>(e.rows * 1000 + e.columns + e.utf8));
  for (int round = 0; round < 300; ++round) {
    // One to four changes go into a single paint, so the painter also meets changes that overlap
    // or undo each other.
    for (unsigned n = 1 + random() % 4; n > 0; --n) randomChange(screen, random);
    terminal.feed(paint(painter, screen));
    expectShows(terminal, screen, e.rows, e.columns);
    // An ASSERT inside expectShows leaves that function but not this loop, which would otherwise
    // report the same damage in every later round.
    if (HasFatalFailure() || HasFailure()) return;
  }
}

// The sizes cover an exact fit, one row too few, too few of both, and more of both; the last alone
// has a row for the way out.
INSTANTIATE_TEST_SUITE_P(Sizes, ScreenPainterEmulation,
                         testing::Values(Emulation{25, 80, true}, Emulation{25, 80, false},
                                         Emulation{24, 80, true}, Emulation{24, 80, false},
                                         Emulation{20, 60, true}, Emulation{20, 60, false},
                                         Emulation{30, 100, true}),
                         [](const testing::TestParamInfo<Emulation>& param) {
                           return std::to_string(param.param.columns) + "x" +
                                  std::to_string(param.param.rows) +
                                  (param.param.utf8 ? "_utf8" : "_ascii");
                         });

// Shrinking and growing back: whatever the terminal did to its contents, the
// model is back in full.
TEST(ScreenPainter, TerminalShowsTheModelAcrossResizes) {
  EmulatedTerminal terminal(25, 80, true);
  ScreenPainter painter(true, 25, 80);
  console::Screen screen;
  std::mt19937 random(80);
  const struct { int rows, columns; } sizes[] = {{25, 80}, {20, 60}, {22, 70}, {25, 80}, {24, 81}};
  for (const auto& size : sizes) {
    terminal.resize(size.rows, size.columns);
    // The painter is told before its next paint, as its record of the old contents no longer holds
    // once the terminal has changed size.
    painter.resize(size.rows, size.columns);
    for (int round = 0; round < 40; ++round) {
      randomChange(screen, random);
      terminal.feed(paint(painter, screen));
    }
    // The top row keeps the lookup below within the model: with 20 rows and the cursor on row 25
    // it is 6, so terminal row 20 reads model row 25.
    const int top = std::max(1, screen.cursorRow - size.rows + 1);
    for (int row = 1; row <= std::min(size.rows, console::Screen::kRows); ++row)
      for (int column = 1; column <= std::min(size.columns, console::Screen::kColumns); ++column)
        ASSERT_EQ(terminal.at(row, column),
                  cp437::cp437CodePoint(screen.cell(row + top - 1, column).character))
            << size.columns << "x" << size.rows << " at " << row << "," << column << "\n"
            << terminal.dump();
  }
}

}  // namespace
}  // namespace cdinsert::terminal
