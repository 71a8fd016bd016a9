#pragma once
#include <termios.h>

#include <optional>

namespace cdinsert::platform {

// The terminal settings for reading single keys, made from the ones found:
// no echo, no line editing, no flow control, no CR/LF translation, no
// extended input processing. Signals stay on, but only Ctrl-\ makes one
// (SIGQUIT): Ctrl-C and Ctrl-Z arrive as bytes 3 and 26.
termios keyboardModes(const termios& original);

// Sets `modes` on `fd`, again when a signal cuts the call short.
// Async-signal-safe.
int setModes(int fd, int when, const termios& modes);

// Puts `original` back on `fd` and discards input that came and was never
// read, so the shell does not get keys meant for the program. `drain` first
// lets the output written so far go out; a path that cannot count on the
// terminal taking it goes without. Async-signal-safe.
void restoreModes(int fd, const termios& original, bool drain);

struct WindowSize {
  int rows;
  int columns;
};

// The terminal's size in characters; nothing when the descriptor cannot say.
std::optional<WindowSize> windowSize(int fd);

// Whether the locale's character set (LC_CTYPE) is UTF-8.
bool localeIsUtf8();

}  // namespace cdinsert::platform
