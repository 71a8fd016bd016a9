#include "terminal/process_group.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cstddef>
#include <string_view>

namespace cdinsert::terminal {

namespace {

// Further up than any real chain of wrappers.
constexpr int kDeepestAncestry = 64;

// "/proc/PID/stat" into `path`, without the formatting calls a handler may not make.
void statPath(pid_t pid, std::array<char, 32>& path) {
  std::array<char, 16> digits{};
  std::size_t count = 0;
  for (auto value = static_cast<unsigned long>(pid); value != 0 || count == 0; value /= 10)
    digits[count++] = static_cast<char>('0' + value % 10);
  std::size_t at = 0;
  for (const char c : std::string_view("/proc/")) path[at++] = c;
  while (count > 0) path[at++] = digits[--count];
  for (const char c : std::string_view("/stat")) path[at++] = c;
  path[at] = '\0';
}

// The parent of `pid` as /proc tells it; 0 when it cannot be read.
// Async-signal-safe: only open, read and close.
pid_t parentOf(pid_t pid) {
  std::array<char, 32> path{};
  statPath(pid, path);
  const int fd = open(path.data(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  std::array<char, 1024> stat{};
  const ssize_t n = read(fd, stat.data(), stat.size());
  close(fd);
  if (n <= 0) return 0;
  // "pid (name) state ppid ...": the name may hold anything, so look after its last ')'.
  const std::string_view line(stat.data(), static_cast<std::size_t>(n));
  const std::size_t nameEnd = line.rfind(')');
  if (nameEnd == std::string_view::npos) return 0;
  pid_t parent = 0;
  for (std::size_t i = nameEnd + 4; i < line.size() && line[i] >= '0' && line[i] <= '9'; ++i)
    parent = parent * 10 + (line[i] - '0');
  return parent;
}

}  // namespace

// A group is orphaned when no member has a parent in another group of the
// same session.
bool stopWouldBeDiscarded() {
  const pid_t group = getpgrp();
  const pid_t session = getsid(0);
  pid_t ancestor = getppid();
  for (int depth = 0; depth < kDeepestAncestry && ancestor > 0; ++depth) {
    const pid_t ancestorGroup = getpgid(ancestor);
    if (ancestorGroup < 0) return false;
    if (ancestorGroup != group) return getsid(ancestor) != session;
    ancestor = parentOf(ancestor);
  }
  return false;
}

}  // namespace cdinsert::terminal
