#pragma once
#include <termios.h>

#include <optional>

namespace cdinsert::platform {

// The terminal settings for reading single keys, made from the ones found:
// no echo, no line editing, no flow control, no CR/LF translation, no
// extended input processing. Signals stay on, but only Ctrl-\ makes one
// (SIGQUIT): Ctrl-C and Ctrl-Z arrive as bytes 3 and 26.
termios keyboardModes(const termios& original);

struct WindowSize {
  int rows;
  int columns;
};

// The terminal's size in characters; nothing when the descriptor cannot say.
std::optional<WindowSize> windowSize(int fd);

// Whether the locale's character set (LC_CTYPE) is UTF-8.
bool localeIsUtf8();

}  // namespace cdinsert::platform
