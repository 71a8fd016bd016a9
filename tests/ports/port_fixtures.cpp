/*
 * Builds the surroundings the port tests run in: a temporary folder tied to an object's life, the
 * process's descriptors as listed in /proc/self/fd, file helpers and a pipe that wakes a waiting
 * port. Descriptor checks compare a set taken earlier with the present one. The pipe carries only
 * the wake-up and an atomic flag carries the break, so draining the pipe loses no request.
 */
#include "ports/port_fixtures.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace cdinsert::test {

ScratchDir::ScratchDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "ports-test-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

ScratchDir::~ScratchDir() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

bool ScratchDir::empty() const {
  return std::filesystem::is_empty(path_);
}

std::set<int> openDescriptors() {
  std::set<int> result;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
    result.insert(std::stoi(entry.path().filename().string()));
  return result;
}

std::set<int> inheritableSince(const std::set<int>& before) {
  std::set<int> result;
  // The listing includes the descriptor the directory iterator itself held; it is closed by now,
  // so fcntl normally returns -1 and the flags test drops it.
  for (const int fd : openDescriptors()) {
    const int flags = fcntl(fd, F_GETFD);
    if (!before.contains(fd) && flags >= 0 && !(flags & FD_CLOEXEC)) result.insert(fd);
  }
  return result;
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeExecutable(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
  std::filesystem::permissions(path, std::filesystem::perms::owner_all);
}

std::string everyByte() {
  std::string bytes;
  for (int value = 0; value < 256; ++value) bytes.push_back(static_cast<char>(value));
  return bytes;
}

PipeInterrupt::PipeInterrupt() {
  int ends[2];
  if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) throw std::runtime_error("pipe2 failed");
  read_ = ends[0];
  write_ = ends[1];
}

PipeInterrupt::~PipeInterrupt() {
  close(read_);
  close(write_);
}

bool PipeInterrupt::breakRequested() {
  char drained[64];
  // The pipe is non-blocking, so read returns -1 once it is empty and the loop ends instead of
  // hanging.
  while (read(read_, drained, sizeof drained) > 0) {
  }
  return requested_.load();
}

void PipeInterrupt::wake() {
  if (write(write_, "k", 1) != 1) throw std::runtime_error("cannot wake");
}

void PipeInterrupt::requestBreak() {
  // Set before the byte is written, so that a waiter woken by the byte already finds the break.
  requested_.store(true);
  if (write(write_, "b", 1) != 1) throw std::runtime_error("cannot wake");
}

}  // namespace cdinsert::test
