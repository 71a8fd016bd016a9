/*
 * Collects bytes in memory and writes them to a temporary file one block at a time. The file is
 * made at the first byte, or by finish() when none came, so after a successful finish() fd() is
 * valid even for an empty job.
 */
#include "cups/job_spool.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "os/system_paths.h"
#include "os/write_all.h"

namespace cdinsert::cups {

namespace {

constexpr std::size_t kHeld = 1 << 16;

}  // namespace

os::Outcome JobSpool::add(uint8_t byte) {
  if (!file_.valid()) {
    if (os::Outcome opened = open(); !opened.ok()) return opened;
  }
  held_.push_back(static_cast<char>(byte));
  // The 65,536th byte fills the block and is written out with it.
  return held_.size() < kHeld ? os::Outcome() : flush();
}

os::Outcome JobSpool::finish() {
  if (!file_.valid()) {
    if (os::Outcome opened = open(); !opened.ok()) return opened;
  }
  return flush();
}

os::Outcome JobSpool::open() {
  const std::string folder = os::temporaryFolder();
  file_.reset(::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600));
  if (!file_.valid()) {
    // A file system without unnamed files: a named one, unlinked at once.
    std::string pattern = folder + "/cdinsert-job-XXXXXX";
    // mkostemp() puts the real name into the pattern, which unlink() then needs.
    file_.reset(mkostemp(pattern.data(), O_CLOEXEC));
    if (!file_.valid()) return os::Outcome::systemError(errno);
    unlink(pattern.c_str());
  }
  held_.reserve(kHeld);
  return {};
}

os::Outcome JobSpool::flush() {
  if (os::Outcome written = os::writeAll(file_.get(), held_.data(), held_.size()); !written.ok())
    return written;
  held_.clear();
  return {};
}

}  // namespace cdinsert::cups
