#include "ports/renderer_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>
#include <thread>

#include "os/message_text.h"
#include "os/system_paths.h"

namespace cdinsert::ports {

namespace {

constexpr std::size_t kErrorTail = 4096;
constexpr std::size_t kErrorLineLimit = 200;
// The most of a file's name the renderer's answer may hold.
constexpr std::size_t kLongestName = 16384;
// How often an exit is looked for where the system cannot signal it.
constexpr std::chrono::milliseconds kExitLook{10};
// How long a renderer told to stop has to go before it is killed.
constexpr std::chrono::milliseconds kStopWait{1000};

// Moves a descriptor the child inherits above the standard three, so that
// placing it there cannot collide with itself.
os::UniqueFd aboveStandard(os::UniqueFd fd) {
  if (!fd.valid() || fd.get() > STDERR_FILENO) return fd;
  return os::UniqueFd(fcntl(fd.get(), F_DUPFD_CLOEXEC, STDERR_FILENO + 1));
}

os::UniqueFd openErrorFile() {
  std::string pattern = os::temporaryFolder() + "/cdinsert-render-XXXXXX";
  os::UniqueFd fd(mkostemp(pattern.data(), O_CLOEXEC));
  if (fd.valid()) unlink(pattern.c_str());
  return aboveStandard(std::move(fd));
}

// The renderer's descriptor on which a byte confirms that its input is whole.
constexpr int kCompleteFd = 3;

// The descriptors the child is given: its three standard ones (output and
// errors -1 for /dev/null), and kCompleteFd.
struct ChildFiles {
  int input;
  int output;
  int errors;
  int complete;
};

// The file actions that give the child its descriptors.
void setStandardFiles(posix_spawn_file_actions_t& actions, const ChildFiles& files) {
  posix_spawn_file_actions_adddup2(&actions, files.input, STDIN_FILENO);
  if (files.output >= 0)
    posix_spawn_file_actions_adddup2(&actions, files.output, STDOUT_FILENO);
  else
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  if (files.errors >= 0)
    posix_spawn_file_actions_adddup2(&actions, files.errors, STDERR_FILENO);
  else
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, files.complete, kCompleteFd);
}

// A fresh process group, no blocked signals, every disposition at default.
void setCleanSignals(posix_spawnattr_t& attributes) {
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  posix_spawnattr_setflags(&attributes,
                           POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  posix_spawnattr_setpgroup(&attributes, 0);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &all);
}

// Starts words[0] with the arguments that follow, without a shell; a name
// without a '/' is looked up on PATH: done, or the system's failure.
os::Outcome spawn(std::vector<std::string>& words, const ChildFiles& files, pid_t& pid) {
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attributes);
  setStandardFiles(actions, files);
  setCleanSignals(attributes);
  const bool search = words.front().find('/') == std::string::npos;
  const int result = (search ? posix_spawnp : posix_spawn)(&pid, argv.front(), &actions,
                                                           &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  if (result == 0) return {};
  pid = -1;
  return os::Outcome::systemError(result);
}

std::string exitText(int status) {
  if (WIFEXITED(status)) return "exit status " + std::to_string(WEXITSTATUS(status));
  const int number = WTERMSIG(status);
  return "killed by signal " + std::to_string(number) + " (" + strsignal(number) + ")";
}

}  // namespace

os::Outcome RendererProcess::start(const std::string& program,
                                   const std::vector<std::string>& arguments, int output) {
  const std::string context = "cannot start " + program;
  const auto failed = [&context](int error) {
    return os::Outcome::systemError(error).within(context);
  };
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) < 0) return failed(errno);
  os::UniqueFd readEnd = aboveStandard(os::UniqueFd(ends[0]));
  os::UniqueFd writeEnd(ends[1]);
  if (!readEnd.valid()) return failed(errno);
  if (os::Outcome made = makeNonBlocking(writeEnd.get()); !made.ok()) return made;
  os::UniqueFd errors = openErrorFile();
  // Above the standard three too, so that placing it cannot collide.
  os::UniqueFd outputCopy;
  if (output >= 0) {
    outputCopy.reset(fcntl(output, F_DUPFD_CLOEXEC, kCompleteFd + 1));
    if (!outputCopy.valid()) return failed(errno);
  }
  // A socket, so that confirming to a renderer that has gone raises no SIGPIPE.
  int pair[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) < 0) return failed(errno);
  os::UniqueFd complete(pair[0]);
  os::UniqueFd renderersEnd(pair[1]);
  if (renderersEnd.get() <= kCompleteFd)
    renderersEnd = os::UniqueFd(fcntl(renderersEnd.get(), F_DUPFD_CLOEXEC, kCompleteFd + 1));
  if (!renderersEnd.valid()) return failed(errno);
  std::vector<std::string> words{program};
  words.insert(words.end(), arguments.begin(), arguments.end());
  words.insert(words.end(), {"--complete-fd", std::to_string(kCompleteFd)});
  const ChildFiles files{readEnd.get(), outputCopy.get(), errors.get(), renderersEnd.get()};
  if (const os::Outcome spawned = spawn(words, files, pid_); !spawned.ok())
    return spawned.within(context);
  input_ = std::move(writeEnd);
  complete_ = std::move(complete);
  errors_ = std::move(errors);
  exited_.reset(static_cast<int>(syscall(SYS_pidfd_open, pid_, 0)));
  return {};
}

os::Outcome RendererProcess::awaitExit(PortWait& wait) {
  if (complete_.valid() && !confirmed_) {
    const char whole = 1;
    while (send(complete_.get(), &whole, 1, MSG_NOSIGNAL | MSG_DONTWAIT) < 0 && errno == EINTR) {
    }
    shutdown(complete_.get(), SHUT_WR);
    confirmed_ = true;
  }
  input_.reset();
  while (!reaped()) {
    os::Outcome waited =
        exited_.valid() ? wait.until(exited_.get(), POLLIN) : wait.pause(kExitLook);
    if (!waited.ok()) return waited;
  }
  return exitOutcome();
}

bool RendererProcess::exitedCleanly() const {
  return !started() && WIFEXITED(status_) && WEXITSTATUS(status_) == 0;
}

os::Outcome RendererProcess::exitOutcome() const {
  if (exitedCleanly()) return {};
  const std::string line = lastErrorLine();
  return os::Outcome::failed("renderer failed (" + exitText(status_) + ")" +
                             (line.empty() ? "" : ": " + line));
}

std::string RendererProcess::lastFile() const {
  std::string name;
  char buffer[kErrorTail];
  for (ssize_t got; complete_.valid() && name.size() < kLongestName &&
                    (got = recv(complete_.get(), buffer, sizeof buffer, MSG_DONTWAIT)) > 0;)
    name.append(buffer, static_cast<std::size_t>(got));
  return name;
}

void RendererProcess::stop() {
  // Told to stop before its input ends, the renderer never mistakes what it
  // has for the whole stream.
  if (started()) kill();
  complete_.reset();
  input_.reset();
  errors_.reset();
  exited_.reset();
}

void RendererProcess::kill() {
  // The whole group, so that a helper the renderer started goes too.
  if (::kill(-pid_, SIGTERM) < 0) ::kill(pid_, SIGTERM);
  const auto deadline = PortClock::now() + kStopWait;
  while (!reaped() && PortClock::now() < deadline) std::this_thread::sleep_for(kExitLook);
  if (!started()) return;
  if (::kill(-pid_, SIGKILL) < 0) ::kill(pid_, SIGKILL);
  while (waitpid(pid_, &status_, 0) < 0 && errno == EINTR) {
  }
  pid_ = -1;
}

bool RendererProcess::reaped() {
  if (!started()) return true;
  const pid_t result = waitpid(pid_, &status_, WNOHANG);
  if (result == 0 || (result < 0 && errno == EINTR)) return false;
  // Reaped elsewhere (SIGCHLD ignored): nothing is known about its end.
  if (result < 0) status_ = 0;
  pid_ = -1;
  exited_.reset();
  return true;
}

std::string RendererProcess::lastErrorLine() const {
  struct stat info;
  if (!errors_.valid() || fstat(errors_.get(), &info) < 0) return "";
  const auto size = static_cast<std::size_t>(info.st_size);
  const std::size_t from = size > kErrorTail ? size - kErrorTail : 0;
  std::string tail(size - from, '\0');
  const ssize_t got = pread(errors_.get(), tail.data(), tail.size(), static_cast<off_t>(from));
  tail.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
  while (!tail.empty() && (tail.back() == '\n' || tail.back() == '\r' || tail.back() == ' '))
    tail.pop_back();
  const std::size_t start = tail.find_last_of('\n');
  return os::printable(start == std::string::npos ? tail : tail.substr(start + 1), kErrorLineLimit);
}

}  // namespace cdinsert::ports
