#pragma once
#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace cdinsert::test {

// How long a test waits for the program before it gives up.
inline constexpr std::chrono::milliseconds kDeadline{10000};

// What is left until `deadline`, for poll(): never negative, which would wait forever.
int millisecondsUntil(std::chrono::steady_clock::time_point deadline);

// The environment a child starts with: this process's own, less anything that
// would change how the program behaves (locale, terminal, printer choice), then
// TERM=xterm-256color and LANG=C.UTF-8, then `additions` ("NAME=value"), which
// override what came before.
std::vector<std::string> childEnvironment(const std::vector<std::string>& additions);

// A program's argv and envp, laid out before fork(): after it, the child may only
// make async-signal-safe calls.
class ExecImage {
 public:
  ExecImage(const std::vector<std::string>& argv, const std::vector<std::string>& envAdditions,
            std::string workdir);
  // In the child: default signal dispositions and an empty signal mask, change to
  // the working directory, then exec. Exits with 127 when that fails.
  [[noreturn]] void exec() const;

 private:
  std::vector<std::string> strings_;
  std::vector<char*> argv_;
  std::vector<char*> envp_;
  std::string workdir_;
};

// A started child that the test waits for.
class ChildProcess {
 public:
  explicit ChildProcess(pid_t pid);
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // Readable when the child has ended; -1 once it has been reaped.
  int exitFd() const { return pidfd_; }
  // Reaps the child if it has ended; true once it has.
  bool reap();
  bool ended() const { return status_.has_value(); }
  // The wait status, once the child has ended.
  std::optional<int> status() const { return status_; }
  // The largest resident set the child had, in kilobytes, once it has been reaped.
  long peakKilobytes() const { return peakKilobytes_; }
  void signal(int sig) const;
  // Kills the child if it is still running, and reaps it.
  void kill();

 private:
  pid_t pid_;
  int pidfd_ = -1;
  std::optional<int> status_;
  long peakKilobytes_ = 0;
};

// The renderers (cdinsert-render) running now with `path` among their
// arguments, found in /proc by their command lines. A zombie has none, and a
// process that ends while it is read is simply not found.
std::vector<pid_t> renderersWriting(const std::string& path);
// The same, for renderers with an argument in `folder` (a path that starts
// with it).
std::vector<pid_t> renderersWritingIn(const std::string& folder);

// "exit 3", "killed by signal 9" or "still running": for failure messages.
std::string describeStatus(std::optional<int> status);

// Whether the wait status `status` is a death by signal `sig`.
bool killedBy(std::optional<int> status, int sig);

// "QUIT", "RTMIN", "RTMIN+3", "RTMAX": a signal's name, for test names.
std::string signalName(int sig);

// The signals that end a program by default and that a test may send from
// outside, beside the break signals (SIGINT, SIGTERM, SIGHUP): all that can
// be caught, less those a sanitizer takes for a fault of the program's own
// (SIGSEGV, SIGBUS, SIGFPE, SIGILL) and those the program ignores (SIGPIPE,
// SIGXFSZ); the lowest and highest real-time signals stand for the rest.
std::vector<int> otherFatalSignals();

}  // namespace cdinsert::test
