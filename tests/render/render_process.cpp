/*
 * Starts the renderer with posix_spawn, feeds it through a pipe and collects its status, its peak
 * memory and what it wrote to files. The usual order is construct, write, closeInput, wait, as
 * runRender does it: a child that reads to the end of its input cannot finish while the pipe's
 * write end is open. The process id and the pipe's descriptor turn to -1 once they are given up,
 * which tells the destructor what is left to clean up. The functions at the end read files and
 * command output for the tests.
 */
#include "render/render_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace cdinsert::test {

namespace {

constexpr auto kPatience = std::chrono::seconds(60);
constexpr auto kPollStep = std::chrono::milliseconds(5);

// Inherited entries that a change names are dropped before the new values go in, so no name stands
// twice. With {"LC_ALL", "LANG=C"} both inherited variables go and only LANG comes back.
std::vector<std::string> childEnvironment(const std::vector<std::string>& changes) {
  std::vector<std::string> result;
  const auto nameOf = [](const std::string& entry) { return entry.substr(0, entry.find('=')); };
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    bool changed = false;
    for (const std::string& change : changes) changed = changed || nameOf(change) == nameOf(entry);
    if (!changed) result.push_back(entry);
  }
  for (const std::string& change : changes) {
    if (change.find('=') != std::string::npos) result.push_back(change);
  }
  return result;
}

// The result points into the strings, which must stay alive and unchanged while it is used. The
// closing null ends the list, as posix_spawn expects of argv and envp.
std::vector<char*> pointers(std::vector<std::string>& strings) {
  std::vector<char*> result;
  for (std::string& s : strings) result.push_back(s.data());
  result.push_back(nullptr);
  return result;
}

}  // namespace

TempFolder::TempFolder() {
  std::string pattern =
      (std::filesystem::temp_directory_path() / "cdinsert-render-XXXXXX").string();
  // mkdtemp writes the chosen name over the X's in place, so the path is taken from the pattern
  // afterwards.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path = pattern;
}

TempFolder::~TempFolder() {
  // With an error code remove_all reports a failure there instead of throwing out of the
  // destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path, ignored);
}

RenderProcess::RenderProcess(const std::string& folder, const std::vector<std::string>& args,
                             const std::vector<std::string>& environment)
    : folder_(folder) {
  // This holds for the whole test process and outlasts the object.
  std::signal(SIGPIPE, SIG_IGN);  // a child that has ended shows as EPIPE
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) throw std::runtime_error("pipe failed");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[0], STDIN_FILENO);
  // A child that kept its own copy of the write end would never see the end of its input.
  posix_spawn_file_actions_addclose(&actions, pipeEnds[1]);
  const std::string out = folder + "/stdout", err = folder + "/stderr";
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<std::string> argv = {CDINSERT_RENDER};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<std::string> envp = childEnvironment(environment);
  // The pointer arrays are temporaries that last until the call returns; the strings they point to
  // live in argv and envp.
  const int failed = posix_spawn(&pid_, CDINSERT_RENDER, &actions, nullptr, pointers(argv).data(),
                                 pointers(envp).data());
  // The parent gives up its read end as well: while any reader is left, writing after the child's
  // end would not fail with EPIPE.
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipeEnds[0]);
  input_ = pipeEnds[1];
  if (failed) throw std::runtime_error("cannot start " CDINSERT_RENDER);
}

RenderProcess::~RenderProcess() {
  closeInput();
  // The id is still positive when wait was not called or ran out of time. The child is then killed
  // and reaped, so that it does not stay behind as a zombie.
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
}

// One call may take only part of the bytes, so the loop goes on with the rest. It blocks while the
// pipe is full and the child does not read.
void RenderProcess::write(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(input_, bytes.data(), bytes.size());
    if (written < 0 && errno == EPIPE) return;  // it stopped reading: its status tells why
    if (written <= 0) throw std::runtime_error("cannot write to cdinsert-render");
    bytes.remove_prefix(static_cast<size_t>(written));
  }
}

void RenderProcess::waitUntilRead() {
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  int unread = 1;
  // FIONREAD counts the bytes still in the pipe. At zero the child has taken them, but may not
  // have acted on them yet; the wait also ends, without a report, at the deadline.
  while (ioctl(input_, FIONREAD, &unread) == 0 && unread > 0 &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(kPollStep);
  }
}

void RenderProcess::signal(int number) {
  kill(pid_, number);
}

// May be called again, as the destructor does after runRender: the -1 keeps a second call from
// closing a descriptor that has since been given to something else.
void RenderProcess::closeInput() {
  if (input_ >= 0) ::close(input_);
  input_ = -1;
}

int RenderProcess::wait() {
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  int status = 0;
  rusage usage{};
  // wait4 with WNOHANG returns 0 while the child runs, and its usage covers this child alone. On a
  // timeout pid_ is kept, so that the destructor can still kill the child.
  while (wait4(pid_, &status, WNOHANG, &usage) == 0) {
    if (std::chrono::steady_clock::now() > deadline) return -1;
    std::this_thread::sleep_for(kPollStep);
  }
  // A reaped id may be given to another process, so it is forgotten at once.
  pid_ = -1;
  peakKib_ = usage.ru_maxrss;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string RenderProcess::standardOutput() const {
  return readFile(folder_ + "/stdout");
}

std::vector<std::string> RenderProcess::errorLines() const {
  std::istringstream text(readFile(folder_ + "/stderr"));
  std::vector<std::string> lines;
  // A last line without a newline counts too, and an empty file gives no lines.
  for (std::string line; std::getline(text, line);) lines.push_back(line);
  return lines;
}

int runRender(const std::string& folder, const std::vector<std::string>& args,
              std::string_view stream, const std::vector<std::string>& environment) {
  RenderProcess render(folder, args, environment);
  render.write(stream);
  render.closeInput();
  return render.wait();
}

std::string readFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

bool fileExists(const std::string& path) {
  // Tells a missing file from an empty one, which readFile returns alike.
  return std::filesystem::exists(path);
}

// The command's exit status is dropped, so a caller that needs it has the shell print it with echo
// $?. Standard error is included only where the command line redirects it.
std::string commandOutput(const std::string& commandLine) {
  std::string output;
  FILE* pipe = popen(commandLine.c_str(), "r");
  if (!pipe) return output;
  char buffer[4096];
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
  pclose(pipe);
  return output;
}

}  // namespace cdinsert::test
