/*
 * Runs a program to its end or a deadline while gathering its output. The parent polls both pipes
 * together, because a child blocked on one full pipe would never finish the other, and then waits
 * for the exit itself.
 */
#include "support/captured_run.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace cdinsert::test {
namespace {

using Clock = std::chrono::steady_clock;

struct Pipe {
  int read = -1;
  int write = -1;
  Pipe() {
    int fds[2];
    // Close-on-exec drops the original descriptors in the program; the copies made by dup2 do not
    // inherit the flag and stay open.
    if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error(std::strerror(errno));
    read = fds[0];
    write = fds[1];
  }
};

// Reads from `fd` into `into` once it is readable; closes it at end of file.
void collect(int& fd, std::string& into) {
  char buffer[4096];
  ssize_t n = ::read(fd, buffer, sizeof buffer);
  if (n > 0) {
    into.append(buffer, static_cast<size_t>(n));
  } else if (n == 0 || errno != EINTR) {
    close(fd);
    // poll skips negative descriptors, and the reading loop ends once both are -1.
    fd = -1;
  }
}

}  // namespace

CapturedRun runWithoutTerminal(const std::vector<std::string>& argv,
                               const std::vector<std::string>& env,
                               std::chrono::milliseconds timeout) {
  ExecImage image(argv, env, "");
  Pipe out;
  Pipe err;
  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error(std::strerror(errno));
  if (pid == 0) {
    int devNull = open("/dev/null", O_RDONLY | O_CLOEXEC);
    dup2(devNull, STDIN_FILENO);
    dup2(out.write, STDOUT_FILENO);
    dup2(err.write, STDERR_FILENO);
    image.exec();
  }
  // While the parent holds a write end, its read end never reaches end of file.
  close(out.write);
  close(err.write);
  ChildProcess child(pid);
  CapturedRun run;
  auto deadline = Clock::now() + timeout;
  while ((out.read >= 0 || err.read >= 0) && Clock::now() < deadline) {
    pollfd fds[] = {{out.read, POLLIN, 0}, {err.read, POLLIN, 0}};
    if (poll(fds, 2, millisecondsUntil(deadline)) <= 0) continue;
    if (fds[0].revents != 0) collect(out.read, run.out);
    if (fds[1].revents != 0) collect(err.read, run.err);
  }
  // A program can close its output before it exits, so the end is awaited separately.
  while (!child.reap() && Clock::now() < deadline) {
    pollfd fd{child.exitFd(), POLLIN, 0};
    poll(&fd, 1, millisecondsUntil(deadline));
  }
  if (child.ended()) {
    run.status = child.status();
    run.peakKilobytes = child.peakKilobytes();
  }
  for (int fd : {out.read, err.read}) {
    if (fd >= 0) close(fd);
  }
  // If the deadline has passed, status stays empty and the destructor of child kills and reaps the
  // program.
  return run;
}

}  // namespace cdinsert::test
