/*
 * Repeats write(2) until nothing is left; a size of 0 is done without a call.
 */
#include "os/write_all.h"

#include <unistd.h>

#include <cerrno>

namespace cdinsert::os {

Outcome writeAll(int fd, const void* data, std::size_t size) {
  const auto* bytes = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t written = ::write(fd, bytes, size);
    if (written < 0 && errno == EINTR) continue;
    // A return of 0 sets no errno, hence EIO.
    if (written <= 0) return Outcome::systemError(written < 0 ? errno : EIO);
    bytes += written;
    size -= static_cast<std::size_t>(written);
  }
  return {};
}

}  // namespace cdinsert::os
