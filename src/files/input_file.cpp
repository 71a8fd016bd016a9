/*
 * Reads a whole input into one string, from the named file or from standard input for "-". An
 * open, a read or a size that fails ends in an errors::Refusal worded by readProblem, so a caller
 * gets the full text or none.
 */
#include "files/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "errors/refusal.h"
#include "os/message_text.h"
#include "os/unique_fd.h"

namespace cdinsert::files {

namespace {

constexpr std::size_t kLargestFile = 16u << 20;

std::string readProblem(const std::string& path, int error) {
  const std::string name = path == "-" ? "standard input" : os::printable(path, kNameShown);
  return "cannot read " + name + ": " + os::errorText(error);
}

}  // namespace

std::string readWholeFile(const std::string& path) {
  std::string text;
  os::UniqueFd opened;
  int fd = STDIN_FILENO;
  if (path != "-") {
    opened.reset(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
    if (!opened.valid()) throw errors::Refusal(readProblem(path, errno));
    fd = opened.get();
  }
  // Room for a regular file at once, so that it is never copied as it grows.
  struct stat status {};
  if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode))
    text.reserve(std::min(static_cast<std::size_t>(status.st_size), kLargestFile) + 1);
  char buffer[65536];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got == 0) return text;
    // A signal that arrived before any data is no failure: the read is tried again.
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) throw errors::Refusal(readProblem(path, errno));
    text.append(buffer, static_cast<std::size_t>(got));
    // Tested after each read, so at most one buffer, 64 KiB, is held beyond the limit. Exactly 16
    // MiB passes; one byte more is refused.
    if (text.size() > kLargestFile)
      throw errors::Refusal(readProblem(path, EFBIG) + " (16 MiB at most)");
  }
}

}  // namespace cdinsert::files
