#include "files/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>
#include <system_error>

#include "os/message_text.h"
#include "os/signals.h"

namespace cdinsert::files {

namespace {

constexpr int kTemporaryAttempts = 100;

int blockingFlag(WholeFile::Blocking blocking) {
  return blocking == WholeFile::Blocking::kNonBlocking ? O_NONBLOCK : 0;
}

std::string folderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return "";
  return path.substr(0, slash + 1);
}

std::string baseNameOf(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// ".NAME.XXXXXX" beside the target: hidden, and on the same file system, so
// that the rename is atomic.
std::string temporaryName(const std::string& target) {
  static std::mt19937_64 random{std::random_device{}()};
  static constexpr char kDigits[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::string suffix(6, ' ');
  for (char& c : suffix) c = kDigits[random() % (sizeof kDigits - 1)];
  return folderOf(target) + "." + baseNameOf(target) + "." + suffix;
}

// How many links one chain may hold, as the kernel allows.
constexpr int kMostLinks = 40;

// The file a chain of symbolic links the user owns ends at (one that does
// not exist yet is made), or the reason not to follow it: every link of the
// chain must be the user's, as protected_symlinks asks of each one followed.
std::optional<std::string> followOwnLinks(const std::string& path, std::string& target) {
  std::string at = path;
  for (int hop = 0; hop <= kMostLinks; ++hop) {
    struct stat link {};
    if (lstat(at.c_str(), &link) != 0) {
      if (errno != ENOENT) return os::errorText(errno);
      target = at;
      return std::nullopt;
    }
    if (!S_ISLNK(link.st_mode)) {
      target = at;
      return std::nullopt;
    }
    if (link.st_uid != geteuid()) {
      return hop == 0 ? "is a symbolic link owned by another user: not followed"
                      : "leads to a symbolic link owned by another user: not followed";
    }
    char buffer[4096];
    const ssize_t length = readlink(at.c_str(), buffer, sizeof buffer - 1);
    if (length < 0) return os::errorText(errno);
    const std::string pointed(buffer, static_cast<std::size_t>(length));
    at = pointed.starts_with('/') ? pointed : folderOf(at) + pointed;
  }
  return os::errorText(ELOOP);
}

}  // namespace

WholeFile::WholeFile(WholeFile&& other) noexcept
    : fd_(other.fd_),
      temporary_(std::move(other.temporary_)),
      kept_(std::move(other.kept_)),
      target_(std::move(other.target_)) {
  other.fd_ = -1;
  other.temporary_.clear();
}

WholeFile& WholeFile::operator=(WholeFile&& other) noexcept {
  if (this == &other) return *this;
  abandon();
  fd_ = other.fd_;
  temporary_ = std::move(other.temporary_);
  kept_ = std::move(other.kept_);
  target_ = std::move(other.target_);
  other.fd_ = -1;
  other.temporary_.clear();
  return *this;
}

std::optional<std::string> WholeFile::open(const std::string& path, Blocking blocking) {
  abandon();
  std::string target;
  if (auto problem = followOwnLinks(path, target)) return problem;
  struct stat found {};
  if (stat(target.c_str(), &found) == 0 && !S_ISREG(found.st_mode)) {
    // A FIFO or a device takes the stream as it comes; nothing to replace.
    const int fd = ::open(target.c_str(),
                          O_WRONLY | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC | blockingFlag(blocking));
    if (fd < 0) return os::errorText(errno);
    fd_ = fd;
    target_ = target;
    return std::nullopt;
  }
  return openTemporary(target, blocking);
}

std::optional<std::string> WholeFile::openTemporary(const std::string& target, Blocking blocking) {
  for (int attempt = 0; attempt < kTemporaryAttempts; ++attempt) {
    const std::string name = temporaryName(target);
    int fd;
    int error;
    {
      // Made and kept at one go: no signal can come between.
      const os::SignalsHeld held;
      fd = ::open(name.c_str(),
                  O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | blockingFlag(blocking),
                  0666);
      error = errno;
      if (fd >= 0) kept_ = os::KeptTemporary(name);
    }
    if (fd < 0 && error == EEXIST) continue;
    if (fd < 0) return os::errorText(error);
    fd_ = fd;
    temporary_ = name;
    target_ = target;
    return std::nullopt;
  }
  return os::errorText(EEXIST);
}

std::optional<std::string> WholeFile::close() {
  if (fd_ < 0) return std::nullopt;
  std::optional<std::string> problem;
  if (!temporary_.empty() && fsync(fd_) != 0 && errno != EINVAL) problem = os::errorText(errno);
  if (::close(fd_) != 0 && errno != EINTR && !problem) problem = os::errorText(errno);
  fd_ = -1;
  if (problem) abandon();
  return problem;
}

std::optional<std::string> WholeFile::commit() {
  if (auto problem = close()) return problem;
  if (temporary_.empty()) return std::nullopt;
  std::optional<std::string> problem;
  if (rename(temporary_.c_str(), target_.c_str()) != 0) {
    problem = os::errorText(errno);
    unlink(temporary_.c_str());
  }
  kept_.forget();
  temporary_.clear();
  return problem;
}

void WholeFile::abandon() noexcept {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temporary_.empty()) unlink(temporary_.c_str());
  kept_.forget();
  temporary_.clear();
}

}  // namespace cdinsert::files
