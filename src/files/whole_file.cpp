/*
 * Writes an output file so that a regular target keeps its old content until the new one is
 * complete. Opening picks one of three ways: a path naming one of the process's own descriptors is
 * duplicated, a FIFO or device is written directly, and a regular or new file goes to a temporary
 * in the target's folder. Closing syncs the temporary, and commit renames it over the target;
 * abandoning deletes it. While a temporary exists its name is also kept for the fatal signal
 * handler, so the two records are set and dropped together.
 */
#include "files/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>

#include "os/signals.h"
#include "os/system_paths.h"

namespace cdinsert::files {

namespace {

constexpr int kTemporaryAttempts = 100;

int blockingFlag(WholeFile::Blocking blocking) {
  return blocking == WholeFile::Blocking::kNonBlocking ? O_NONBLOCK : 0;
}

std::string folderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return "";
  // The slash stays on, so a name can be appended directly; a path without one gives an empty
  // folder, which means the current directory.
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
  // The size less one leaves out the closing NUL, so the index runs from 0 to 35.
  for (char& c : suffix) c = kDigits[random() % (sizeof kDigits - 1)];
  return folderOf(target) + "." + baseNameOf(target) + "." + suffix;
}

// How many links one chain may hold, as the kernel allows.
constexpr int kMostLinks = 40;

// The file a chain of symbolic links the user owns ends at (one that does
// not exist yet is made), or the reason not to follow it: every link of the
// chain must be the user's, as protected_symlinks asks of each one followed.
os::Outcome followOwnLinks(const std::string& path, std::string& target) {
  std::string at = path;
  // Hops 0 to 40 allow 40 links and the file behind them; a 41st link, or a loop, ends in ELOOP.
  for (int hop = 0; hop <= kMostLinks; ++hop) {
    struct stat link {};
    if (lstat(at.c_str(), &link) != 0) {
      if (errno != ENOENT) return os::Outcome::systemError(errno);
      target = at;
      return {};
    }
    if (!S_ISLNK(link.st_mode)) {
      target = at;
      return {};
    }
    if (link.st_uid != geteuid()) {
      return os::Outcome::failed(
          hop == 0 ? "is a symbolic link owned by another user: not followed"
                   : "leads to a symbolic link owned by another user: not followed");
    }
    char buffer[4096];
    const ssize_t length = readlink(at.c_str(), buffer, sizeof buffer - 1);
    if (length < 0) return os::Outcome::systemError(errno);
    // readlink writes no closing NUL, so the length it returns bounds the text.
    const std::string pointed(buffer, static_cast<std::size_t>(length));
    // A relative link counts from the folder it lies in: "out/cur" pointing to "../a" becomes
    // "out/../a".
    at = pointed.starts_with('/') ? pointed : folderOf(at) + pointed;
  }
  return os::Outcome::systemError(ELOOP);
}

}  // namespace

WholeFile::WholeFile(WholeFile&& other) noexcept
    : fd_(other.fd_),
      shared_(other.shared_),
      temporary_(std::move(other.temporary_)),
      kept_(std::move(other.kept_)),
      target_(std::move(other.target_)) {
  // Copying the descriptor leaves its number in both objects, and a moved-from string may still
  // hold text. Both are reset so that abandoning the other object neither closes this file nor
  // deletes its temporary.
  other.fd_ = -1;
  other.temporary_.clear();
}

WholeFile& WholeFile::operator=(WholeFile&& other) noexcept {
  if (this == &other) return *this;
  abandon();
  fd_ = other.fd_;
  shared_ = other.shared_;
  temporary_ = std::move(other.temporary_);
  kept_ = std::move(other.kept_);
  target_ = std::move(other.target_);
  other.fd_ = -1;
  other.temporary_.clear();
  return *this;
}

os::Outcome WholeFile::open(const std::string& path, Blocking blocking) {
  abandon();
  if (const std::optional<int> own = os::ownDescriptor(path)) {
    // The copy can be closed while the original stays open. Numbers start at 3, so it does not
    // land on a standard stream that happens to be closed.
    fd_ = fcntl(*own, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    if (fd_ < 0) return os::Outcome::systemError(errno);
    shared_ = true;
    target_ = path;
    return {};
  }
  std::string target;
  if (os::Outcome followed = followOwnLinks(path, target); !followed.ok()) return followed;
  struct stat found {};
  if (stat(target.c_str(), &found) != 0) return openTemporary(target, std::nullopt, blocking);
  if (!S_ISREG(found.st_mode)) return openAsItIs(target, found.st_mode, blocking);
  // A rename needs write permission on the folder, not on the file, so a write-protected target
  // would be replaced without this test. It asks for the effective user, as an open would.
  if (faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0 && errno == EACCES)
    return os::Outcome::systemError(EACCES);
  return openTemporary(target, found.st_mode & 0777, blocking);
}

// A FIFO or a device takes the stream as it comes; nothing to replace.
os::Outcome WholeFile::openAsItIs(const std::string& target, mode_t kind, Blocking blocking) {
  const int fd =
      ::open(target.c_str(), O_WRONLY | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC | blockingFlag(blocking));
  // ENXIO comes from a non-blocking open of a FIFO without a reader; a blocking one waits for the
  // reader instead.
  if (fd < 0 && errno == ENXIO && S_ISFIFO(kind))
    return os::Outcome::failed("is a FIFO that nothing reads: start its reader first", ENXIO);
  if (fd < 0) return os::Outcome::systemError(errno);
  fd_ = fd;
  target_ = target;
  return {};
}

os::Outcome WholeFile::openTemporary(const std::string& target, std::optional<mode_t> mode,
                                     Blocking blocking) {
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
      // Saved before the held signals are released, as the calls that do so may change errno.
      error = errno;
      if (fd >= 0) kept_ = os::KeptTemporary(name);
    }
    // The name is taken, and O_EXCL refuses to open what is there, so another random name is
    // tried.
    if (fd < 0 && error == EEXIST) continue;
    if (fd < 0) return os::Outcome::systemError(error);
    fd_ = fd;
    temporary_ = name;
    target_ = target;
    // The file replaced keeps its permission bits.
    if (mode && fchmod(fd_, *mode) != 0) {
      // abandon() closes and unlinks, which may overwrite errno.
      const int failure = errno;
      abandon();
      return os::Outcome::systemError(failure);
    }
    return {};
  }
  return os::Outcome::systemError(EEXIST);
}

os::Outcome WholeFile::close() {
  if (fd_ < 0) return {};
  const int fd = fd_;
  // Given up before anything can fail, so that abandon() below does not close the same number
  // twice.
  fd_ = -1;
  shared_ = false;
  os::Outcome outcome;
  if (!temporary_.empty() && fsync(fd) != 0 && errno != EINVAL)
    outcome = os::Outcome::systemError(errno);
  // An earlier fsync error is kept over one from close. EINTR is no failure here, and close is not
  // tried again, since the number may already belong to another file.
  if (::close(fd) != 0 && errno != EINTR && outcome.ok()) outcome = os::Outcome::systemError(errno);
  if (!outcome.ok()) abandon();
  return outcome;
}

os::Outcome WholeFile::commit() {
  if (const os::Outcome closed = close(); !closed.ok()) return closed;
  if (temporary_.empty()) return {};
  os::Outcome outcome;
  if (rename(temporary_.c_str(), target_.c_str()) != 0) {
    outcome = os::Outcome::systemError(errno);
    unlink(temporary_.c_str());
  }
  // Forgotten after the rename, not before: a signal in between finds the old name gone, while the
  // other order would leave a moment when it could not remove the temporary.
  kept_.forget();
  temporary_.clear();
  return outcome;
}

// May be called in any state, also twice: what is already closed or renamed is marked by -1 and an
// empty name.
void WholeFile::abandon() noexcept {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  shared_ = false;
  if (!temporary_.empty()) unlink(temporary_.c_str());
  kept_.forget();
  temporary_.clear();
}

}  // namespace cdinsert::files
