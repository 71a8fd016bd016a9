#pragma once
#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>

namespace cdinsert::os {

// The system's message for an errno value, e.g. "Permission denied".
std::string errorText(int error);

// A time-out as a user reads it: "20 seconds", "250 ms".
std::string durationText(std::chrono::milliseconds duration);

// A count and its noun as messages say them: "1 track", "100 tracks".
std::string counted(std::size_t count, std::string_view noun);

// Text from outside (a name, a setting, another program's output) made safe
// for a terminal: each control character (C0, DEL, C1 U+0080 to U+009F)
// and each byte that is not part of valid UTF-8 becomes '?'. At most
// `limit` bytes of `text` are kept, never part of a character.
std::string printable(std::string_view text, std::size_t limit);

}  // namespace cdinsert::os
