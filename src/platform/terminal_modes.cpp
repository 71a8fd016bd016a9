/*
 * Prepares a terminal for single-key input, puts its settings back, and reports its size and
 * character set. The caller keeps the original settings, since keyboardModes() changes only a copy
 * and restoreModes() needs them again.
 */
#include "platform/terminal_modes.h"

#include <langinfo.h>
#include <strings.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>

namespace cdinsert::platform {

namespace {
constexpr cc_t kControlBackslash = 0x1C;
}

termios keyboardModes(const termios& original) {
  termios modes = original;
  modes.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | ICRNL | INLCR | IGNCR | ISTRIP);
  modes.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHONL | IEXTEN);
  modes.c_lflag |= ISIG;
  // With these two values a read waits for one byte and then returns without a timer.
  modes.c_cc[VMIN] = 1;
  modes.c_cc[VTIME] = 0;
  modes.c_cc[VINTR] = _POSIX_VDISABLE;
  modes.c_cc[VSUSP] = _POSIX_VDISABLE;
#ifdef VDSUSP
  modes.c_cc[VDSUSP] = _POSIX_VDISABLE;
#endif
  modes.c_cc[VQUIT] = kControlBackslash;
  return modes;
}

int setModes(int fd, int when, const termios& modes) {
  int result = 0;
  do {
    result = tcsetattr(fd, when, &modes);
  } while (result != 0 && errno == EINTR);
  return result;
}

void restoreModes(int fd, const termios& original, bool drain) {
  if (drain) {
    // TCSAFLUSH waits for the written output and drops unread input in one call.
    setModes(fd, TCSAFLUSH, original);
    return;
  }
  // TCSANOW drops no input, so it is flushed separately; neither call waits for output to drain.
  tcflush(fd, TCIFLUSH);
  setModes(fd, TCSANOW, original);
}

std::optional<WindowSize> windowSize(int fd) {
  winsize size{};
  if (ioctl(fd, TIOCGWINSZ, &size) != 0) return std::nullopt;
  return WindowSize{size.ws_row, size.ws_col};
}

bool localeIsUtf8() {
  // This follows the locale set by setlocale(); before that call it is the "C" locale.
  const char* codeset = nl_langinfo(CODESET);
  return strcasecmp(codeset, "UTF-8") == 0 || strcasecmp(codeset, "UTF8") == 0;
}

}  // namespace cdinsert::platform
