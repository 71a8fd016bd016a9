/*
 * Gives the port tests a temporary folder that cleans up after itself, a view of the process's
 * descriptors through /proc/self/fd, and small helpers for file contents. A test takes
 * openDescriptors before it makes a port and compares later.
 */
#include "platform/ports/port_fixtures.h"

#include <fcntl.h>
#include <stdlib.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace cdinsert::test {

ScratchDir::ScratchDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "ports-test-XXXXXX").string();
  // mkdtemp replaces the X's in place, so the pattern holds the real path only after this call.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

ScratchDir::~ScratchDir() {
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

bool ScratchDir::empty() const {
  return std::filesystem::is_empty(path_);
}

std::set<int> openDescriptors() {
  std::set<int> result;
  // The listing includes the descriptor that reads the folder. It takes the lowest free number, so
  // two calls with the same descriptors open still give equal sets.
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
    result.insert(std::stoi(entry.path().filename().string()));
  return result;
}

std::set<int> inheritableSince(const std::set<int>& before) {
  std::set<int> result;
  for (const int fd : openDescriptors()) {
    // The descriptor openDescriptors used for its own listing is closed by now; F_GETFD gives -1
    // for it and it drops out.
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
  // The temporary stream closes at the end of this statement, so the text is on file before the
  // mode changes.
  std::ofstream(path, std::ios::binary) << text;
  std::filesystem::permissions(path, std::filesystem::perms::owner_all);
}

std::string everyByte() {
  std::string bytes;
  for (int value = 0; value < 256; ++value) bytes.push_back(static_cast<char>(value));
  return bytes;
}

}  // namespace cdinsert::test
