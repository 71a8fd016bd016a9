#pragma once
#include <termios.h>

#include <optional>
#include <string_view>

namespace cdinsert::terminal {

// The terminal settings for reading single keys, made from the ones found:
// no echo, no line editing, no flow control, no CR/LF translation, no
// extended input processing, and no key that sends a signal: Ctrl-C, Ctrl-Z
// and Ctrl-\ arrive as bytes 3, 26 and 28.
termios keyboardModes(const termios& original);

// Sets `modes` on `fd`, again when a signal cuts the call short.
// Async-signal-safe.
int setModes(int fd, int when, const termios& modes);

// Puts `original` back on `fd` at once and discards input that came and was
// never read, so the shell does not get keys meant for the program. It never
// waits for output to drain: a terminal that takes no output still gets its
// modes back. Async-signal-safe.
void restoreModes(int fd, const termios& original);

// Writes `bytes` to `fd` without blocking for longer than `timeoutMs` in all,
// whether or not the descriptor blocks; true when all of them went out.
// Async-signal-safe.
bool writeWithin(int fd, std::string_view bytes, int timeoutMs);

struct WindowSize {
  int rows;
  int columns;
};

// The terminal's size in characters; nothing when the descriptor cannot say.
std::optional<WindowSize> windowSize(int fd);

// Whether the terminal is read and drawn as UTF-8: the locale's character
// set (LC_CTYPE) is UTF-8, or the locale is C or POSIX, which is taken as
// UTF-8 (the user's terminal sends UTF-8 whatever a server's locale), as
// Python's C locale coercion does.
bool terminalIsUtf8();

}  // namespace cdinsert::terminal
