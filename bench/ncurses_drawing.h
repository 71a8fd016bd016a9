#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "console/screen.h"

namespace cdinsert::bench {

// Draws screens with ncurses as a program built on it would: every cell of
// the model into stdscr, then the cursor's visibility, place and style, and
// one refresh a screen. The terminal is xterm-256color, 25 x 80, UTF-8, with
// its output appended to the file `fd`; `afterScreen`, when given, is called
// after each refresh with the screen's index. ncurses' wind-up (endwin) is
// written after the last screen. Returns how many bytes ncurses sent before
// it cleared the terminal for the first screen: set-up that draws nothing
// (alternate screen, scroll region, modes). Throws std::runtime_error when
// ncurses cannot set up that terminal.
std::size_t drawWithNcurses(const std::vector<console::Screen>& screens, int fd,
                            const std::function<void(std::size_t)>& afterScreen = {});

// The ncurses library's version, e.g. "ncurses 6.4.20221231".
std::string ncursesVersion();

}  // namespace cdinsert::bench
