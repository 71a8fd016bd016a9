#pragma once
#include <sys/types.h>
#include <optional>
#include <string>

#include "os/kept_temporary.h"
#include "os/outcome.h"

namespace cdinsert::files {

// An output file that is written whole or not at all, shared by the printer
// ports and the renderer.
//
// A target that is a regular file, or that does not exist yet, is written as
// a new temporary beside it (created with O_EXCL, mode 0666 less the umask,
// or the mode of the file it replaces) and renamed over it by commit(); until
// then the target stays as it was, and a file that is never committed leaves
// no temporary behind. An existing regular file the user may not write is
// refused ("Permission denied"), as a shell's `>` would refuse it, even where
// the folder allows the rename. A target that exists and is not a regular
// file (a FIFO, a character device) is written as it is, without truncating.
// A path that names one of the program's own open descriptors (/dev/stdout,
// /dev/fd/N, ...) is written through a copy of that descriptor as it is:
// no temporary, no truncation, its flags untouched. A final component that is a symbolic link is
// refused unless the user owns it, and every link it leads to, as the
// kernel's protected_symlinks would refuse it in a shared sticky folder;
// links the user owns are followed. The temporary's name is kept
// (KeptTemporary), so that a fatal signal can remove it too.
//
// Each operation answers done, or the failure and its reason.
class WholeFile {
 public:
  enum class Blocking { kBlocking, kNonBlocking };

  WholeFile() = default;
  WholeFile(WholeFile&& other) noexcept;
  WholeFile& operator=(WholeFile&& other) noexcept;
  WholeFile(const WholeFile&) = delete;
  WholeFile& operator=(const WholeFile&) = delete;
  ~WholeFile() { abandon(); }

  // Opens `path` for writing. kNonBlocking opens a FIFO or device so, that a
  // FIFO without a reader fails at once and writes never block.
  os::Outcome open(const std::string& path, Blocking blocking);
  // The descriptor to write to; -1 when nothing is open.
  int fd() const { return fd_; }
  bool isOpen() const { return fd_ >= 0; }
  // Whether the target changes only at commit() (a temporary is written).
  bool replacesTarget() const { return !temporary_.empty(); }
  // Whether the descriptor is one of the program's own, shared with whoever
  // started it: its flags stay as they are, so a write may block.
  bool sharesDescriptor() const { return shared_; }
  // Flushes what was written to the disk and closes the descriptor; a
  // temporary stays, closed, until commit() puts it in place, so that a
  // writer of many files needs one descriptor at a time. After a failure
  // the temporary is gone and the target is as it was. Nothing open:
  // nothing to do.
  os::Outcome close();
  // Closes what is still open, as close() does, and puts the temporary in
  // place (a FIFO or device is just closed). Nothing is open afterwards,
  // whatever happened; after a failure the target is as it was.
  os::Outcome commit();
  // Closes and removes the temporary; the target stays as it was.
  void abandon() noexcept;

 private:
  os::Outcome openAsItIs(const std::string& target, mode_t kind, Blocking blocking);
  os::Outcome openTemporary(const std::string& target, std::optional<mode_t> mode,
                            Blocking blocking);

  int fd_ = -1;
  bool shared_ = false;
  std::string temporary_;   // empty when writing to the target itself
  os::KeptTemporary kept_;  // temporary_, for a fatal signal
  std::string target_;
};

}  // namespace cdinsert::files
