/*
 * Prepares, starts, watches and ends child processes for the tests. ExecImage is built before fork
 * and its exec runs in the child, while the parent wraps the pid in a ChildProcess, which reaps it
 * once and then keeps the wait status. Reaping also closes the pidfd, so status_ being set is what
 * tells the methods that the pid must no longer be used. Separate helpers search /proc for running
 * renderers and put signals and wait statuses into words.
 */
#include "support/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string_view>

extern char** environ;

namespace cdinsert::test {
namespace {

// An entry without "=" counts as a name as a whole, since substr accepts npos as its length.
std::string_view nameOf(std::string_view entry) {
  return entry.substr(0, entry.find('='));
}

bool isDropped(std::string_view name) {
  return name == "LANG" || name == "LANGUAGE" || name.starts_with("LC_") || name == "TERM" ||
         name == "COLUMNS" || name == "LINES" || name.starts_with("CDINSERT_") ||
         name.starts_with("CUPS_") || name == "PRINTER" || name == "LPDEST";
}

// Replaces an entry in place, so that a name is not added a second time and the later value wins.
void setEntry(std::vector<std::string>& env, const std::string& entry) {
  for (std::string& e : env) {
    if (nameOf(e) == nameOf(entry)) {
      e = entry;
      return;
    }
  }
  env.push_back(entry);
}

// A process's command line, its arguments split at their NULs; none when the
// process has ended meanwhile (reading /proc then fails with ESRCH).
std::vector<std::string> commandLine(const std::filesystem::path& process) {
  std::vector<std::string> words;
  const int fd = open((process / "cmdline").c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return words;
  std::string text;
  char buffer[4096];
  for (ssize_t got; (got = read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, got);
  close(fd);
  for (std::size_t at = 0; at < text.size();) {
    // The min covers a last argument without a closing NUL. "a\0b\0" gives "a" and "b", with no
    // empty word after the final NUL.
    const std::size_t end = std::min(text.find('\0', at), text.size());
    words.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return words;
}

}  // namespace

int millisecondsUntil(std::chrono::steady_clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
      deadline - std::chrono::steady_clock::now());
  // Part of a millisecond is cut off, so just before the deadline this is already 0 and poll
  // returns at once.
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

std::vector<std::string> childEnvironment(const std::vector<std::string>& additions) {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    if (!isDropped(nameOf(*e))) env.emplace_back(*e);
  }
  setEntry(env, "TERM=xterm-256color");
  setEntry(env, "LANG=C.UTF-8");
  // Applied last, so a test can override TERM and LANG or bring back a name that was dropped
  // above.
  for (const std::string& entry : additions) setEntry(env, entry);
  return env;
}

ExecImage::ExecImage(const std::vector<std::string>& argv,
                     const std::vector<std::string>& envAdditions, std::string workdir)
    : strings_(argv), workdir_(std::move(workdir)) {
  if (argv.empty()) throw std::invalid_argument("ExecImage: empty argv");
  std::vector<std::string> env = childEnvironment(envAdditions);
  strings_.insert(strings_.end(), env.begin(), env.end());
  // The pointers lead into strings_, so it has to be complete first: a later insert could move the
  // strings and leave them dangling. The arguments come first in it, then the environment, and
  // each pointer list ends with the null that execve requires.
  for (size_t i = 0; i < argv.size(); ++i) argv_.push_back(strings_[i].data());
  argv_.push_back(nullptr);
  for (size_t i = argv.size(); i < strings_.size(); ++i) envp_.push_back(strings_[i].data());
  envp_.push_back(nullptr);
}

void ExecImage::exec() const {
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  // Ignored signals and the signal mask survive an exec, so without these resets the program would
  // inherit the test runner's. The calls for SIGKILL and SIGSTOP fail, which has no effect.
  for (int sig = 1; sig < NSIG; ++sig) sigaction(sig, &dfl, nullptr);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  if (workdir_.empty() || chdir(workdir_.c_str()) == 0) {
    // Returns only on failure. argv_[0] is used as a path as it stands, with no search through
    // PATH.
    execve(argv_[0], argv_.data(), envp_.data());
  }
  static const char kMessage[] = "test harness: cannot start the program\n";
  ssize_t ignored = write(STDERR_FILENO, kMessage, sizeof kMessage - 1);
  (void)ignored;
  // _exit and not exit: the child must not run the test process's exit handlers or flush its
  // copied stdio buffers.
  _exit(127);
}

// A descriptor that becomes readable when the child ends, so waits can poll
// for the end alongside the child's output.
ChildProcess::ChildProcess(pid_t pid)
    : pid_(pid), pidfd_(static_cast<int>(syscall(SYS_pidfd_open, pid, 0))) {
  if (pidfd_ < 0) throw std::runtime_error(std::string("pidfd_open: ") + std::strerror(errno));
}

ChildProcess::~ChildProcess() {
  // Ends a child that is still running, so a test that returns early or throws leaves none behind.
  kill();
}

bool ChildProcess::reap() {
  if (status_) return true;
  int st = 0;
  rusage usage{};
  // WNOHANG makes this return 0 while the child runs. wait4 is used because it also delivers the
  // resource usage, from which the peak memory is taken.
  if (wait4(pid_, &st, WNOHANG, &usage) == pid_) {
    status_ = st;
    peakKilobytes_ = usage.ru_maxrss;
    close(pidfd_);
    pidfd_ = -1;
  }
  return status_.has_value();
}

void ChildProcess::signal(int sig) const {
  // After reaping, the system may give the pid to another process, which must not receive the
  // signal.
  if (!status_) ::kill(pid_, sig);
}

void ChildProcess::kill() {
  if (status_) return;
  ::kill(pid_, SIGKILL);
  int st = 0;
  // SIGKILL cannot be caught, so this blocks only briefly; an interrupted wait is repeated. No
  // usage is read here, so peakKilobytes stays 0 for a killed child.
  while (waitpid(pid_, &st, 0) < 0 && errno == EINTR) {
  }
  status_ = st;
  close(pidfd_);
  pidfd_ = -1;
}

namespace {

template <typename Match>
std::vector<pid_t> renderersWith(Match match) {
  std::vector<pid_t> found;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
    const std::string pid = entry.path().filename().string();
    // Only the directories in /proc with all-digit names are processes.
    if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
    const std::vector<std::string> words = commandLine(entry.path());
    // The first word must be the renderer's path; a process that has ended has no words and is
    // passed over.
    if (!words.empty() && words.front().ends_with("/cdinsert-render") &&
        std::find_if(words.begin(), words.end(), match) != words.end())
      found.push_back(std::stoi(pid));
  }
  return found;
}

}  // namespace

std::vector<pid_t> renderersWriting(const std::string& path) {
  return renderersWith([&](const std::string& word) { return word == path; });
}

std::vector<pid_t> renderersWritingIn(const std::string& folder) {
  // The added slash keeps folder "/tmp/a" from matching "/tmp/ab/x".
  return renderersWith([&](const std::string& word) { return word.starts_with(folder + "/"); });
}

std::string describeStatus(std::optional<int> status) {
  if (!status) return "still running";
  if (WIFEXITED(*status)) return "exit " + std::to_string(WEXITSTATUS(*status));
  if (WIFSIGNALED(*status)) {
    return "killed by signal " + std::to_string(WTERMSIG(*status)) + " (" +
           strsignal(WTERMSIG(*status)) + ")";
  }
  return "wait status " + std::to_string(*status);
}

bool killedBy(std::optional<int> status, int sig) {
  return status && WIFSIGNALED(*status) && WTERMSIG(*status) == sig;
}

std::string signalName(int sig) {
  if (const char* name = sigabbrev_np(sig)) return name;
  // Real-time signals have no abbreviation, so they get here. SIGRTMAX is tested first, or it
  // would be named by its distance from SIGRTMIN.
  if (sig == SIGRTMAX) return "RTMAX";
  return sig == SIGRTMIN ? "RTMIN" : "RTMIN+" + std::to_string(sig - SIGRTMIN);
}

std::vector<int> otherFatalSignals() {
  return {SIGQUIT, SIGABRT, SIGUSR1,   SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU,
          SIGTRAP, SIGSYS,  SIGSTKFLT, SIGIO,   SIGPWR,  SIGRTMIN,  SIGRTMAX};
}

}  // namespace cdinsert::test
