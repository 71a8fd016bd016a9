#include "ncurses_drawing.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "cp437/cp437.h"

// Functions only: the ncurses macros (move, clear, ...) would clash with C++.
#define NCURSES_NOMACROS
#define NCURSES_WIDECHAR 1
#include <curses.h>

namespace cdinsert::bench {

namespace {

// DECSCUSR styles, chosen from the cursor shape as the screen painter does.
int styleFor(console::CursorShape shape) {
  if (shape == console::kUnderlineCursorShape) return 4;
  if (shape == console::kStartupCursorShape) return 0;
  return 2;
}

void putCell(int row, int column, uint8_t byte) {
  const wchar_t glyph[2] = {static_cast<wchar_t>(cp437::cp437CodePoint(byte)), L'\0'};
  cchar_t cell;
  setcchar(&cell, glyph, A_NORMAL, 0, nullptr);
  // The bottom-right cell is stored, though the cursor cannot move past it.
  mvwadd_wch(stdscr, row - 1, column - 1, &cell);
}

// Sets the cursor style through the terminal's own capability (Ss). putp
// would send it to standard output, so it is written to the screen's file
// here, where ncurses has nothing of its own waiting to go out.
void setStyle(FILE* out, int style) {
  static char name[] = "Ss";
  const char* capability = tigetstr(name);
  if (capability == nullptr || capability == reinterpret_cast<char*>(-1)) return;
  std::fputs(tiparm(capability, style), out);
  std::fflush(out);
}

void drawScreen(FILE* out, const console::Screen& screen, int& style) {
  for (int row = 1; row <= console::Screen::kRows; ++row)
    for (int column = 1; column <= console::Screen::kColumns; ++column)
      putCell(row, column, screen.cell(row, column).character);
  curs_set(screen.cursorVisible ? 1 : 0);
  wmove(stdscr, screen.cursorRow - 1, screen.cursorColumn - 1);
  if (const int wanted = styleFor(screen.cursorShape); wanted != style) {
    setStyle(out, wanted);
    style = wanted;
  }
  wrefresh(stdscr);
}

// How far into the file, from `start`, the first clear_screen begins.
std::size_t offsetOfClear(int fd, off_t start) {
  static char name[] = "clear";
  const char* clear = tigetstr(name);
  if (clear == nullptr || clear == reinterpret_cast<char*>(-1)) return 0;
  std::string written(4096, '\0');
  const ssize_t n = pread(fd, written.data(), written.size(), start);
  written.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
  const std::size_t at = written.find(clear);
  return at == std::string::npos ? 0 : at;
}

}  // namespace

std::size_t drawWithNcurses(const std::vector<console::Screen>& screens, int fd,
                            const std::function<void(std::size_t)>& afterScreen) {
  const off_t start = lseek(fd, 0, SEEK_END);
  // A file has no window size: ncurses takes it from the environment.
  setenv("LINES", "25", 1);
  setenv("COLUMNS", "80", 1);
  FILE* out = fdopen(dup(fd), "w");
  FILE* in = std::fopen("/dev/null", "r");
  SCREEN* terminal = out && in ? newterm("xterm-256color", out, in) : nullptr;
  if (terminal == nullptr) {
    if (out) std::fclose(out);
    if (in) std::fclose(in);
    throw std::runtime_error("ncurses cannot set up an xterm-256color terminal");
  }
  set_term(terminal);
  // /dev/null always reads as ready: typeahead would cut every refresh short.
  typeahead(-1);
  const bool sized = LINES == console::Screen::kRows && COLS == console::Screen::kColumns;
  int style = 0;
  std::size_t setup = 0;
  for (std::size_t i = 0; sized && i < screens.size(); ++i) {
    drawScreen(out, screens[i], style);
    if (i == 0) setup = offsetOfClear(fd, start);
    if (afterScreen) afterScreen(i);
  }
  endwin();
  delscreen(terminal);
  std::fclose(out);
  std::fclose(in);
  if (!sized) throw std::runtime_error("ncurses did not take the 25 x 80 size");
  return setup;
}

std::string ncursesVersion() {
  return curses_version();
}

}  // namespace cdinsert::bench
