#pragma once
#include <optional>
#include <string>

namespace cdinsert::os {

// Where the program finds its own pieces and its scratch space.

// The folder for temporary files: TMPDIR when it is set and not empty, else /tmp.
std::string temporaryFolder();

// The folder of the running executable (from /proc/self/exe), where the
// build tree keeps the renderer and the modules; nothing when the
// system does not tell it.
std::optional<std::string> executableFolder();

// The descriptor of the program's own that `path` names, when it is open:
// /dev/stdout (1), /dev/stderr (2), /dev/fd/N and /proc/self/fd/N (N).
// Writing to such a path means writing through that descriptor as it is.
std::optional<int> ownDescriptor(const std::string& path);

}  // namespace cdinsert::os
