#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace cdinsert::files {

// The input files of the command line (a CSV file, a track list): text
// that may start with a byte order mark, which the readers drop
// (tracks::readInputText makes the text UTF-8).
inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// How much of a file's name a message shows.
inline constexpr std::size_t kNameShown = 200;

// The whole of a file, "-" for standard input; refused (errors::Refusal)
// when it cannot be read or is larger than an insert list can sensibly be
// (16 MiB).
std::string readWholeFile(const std::string& path);

}  // namespace cdinsert::files
