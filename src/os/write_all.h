#pragma once
#include <cstddef>

#include "os/outcome.h"

namespace cdinsert::os {

// Writes all of `size` bytes at `data` to a blocking descriptor (a file, a
// pipe, a terminal that may keep the writer waiting), again after a signal
// cut a write short: done, or the system's failure (a write that takes
// nothing counts as EIO). What was written before a failure stays written.
Outcome writeAll(int fd, const void* data, std::size_t size);

}  // namespace cdinsert::os
