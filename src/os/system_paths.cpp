/*
 * Answers where scratch files go, where the running executable lies and which open descriptor a
 * path stands for, by asking the environment, /proc and fcntl; nothing is kept, so each call looks
 * afresh.
 */
#include "os/system_paths.h"

#include <fcntl.h>

#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <string_view>

namespace cdinsert::os {

namespace {

std::optional<int> numberAfter(std::string_view path, std::string_view prefix) {
  if (!path.starts_with(prefix)) return std::nullopt;
  const std::string_view digits = path.substr(prefix.size());
  int number = -1;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
  // from_chars stops at the first byte that is no digit, so the end check refuses "1x". A minus
  // sign does parse: "/dev/fd/-1" gives -1, which ownDescriptor() turns away because fcntl fails
  // on it.
  if (digits.empty() || error != std::errc{} || end != digits.data() + digits.size())
    return std::nullopt;
  return number;
}

std::optional<int> namedDescriptor(std::string_view path) {
  if (path == "/dev/stdout") return 1;
  if (path == "/dev/stderr") return 2;
  if (auto number = numberAfter(path, "/dev/fd/")) return number;
  return numberAfter(path, "/proc/self/fd/");
}

}  // namespace

std::string temporaryFolder() {
  const char* folder = std::getenv("TMPDIR");
  return folder != nullptr && *folder != '\0' ? folder : "/tmp";
}

std::optional<std::string> executableFolder() {
  std::error_code error;
  const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return std::nullopt;
  return self.parent_path().string();
}

std::optional<int> ownDescriptor(const std::string& path) {
  const std::optional<int> fd = namedDescriptor(path);
  if (!fd || fcntl(*fd, F_GETFD) < 0) return std::nullopt;
  return fd;
}

}  // namespace cdinsert::os
