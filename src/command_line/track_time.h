#pragma once
#include <cstdint>
#include <string>

namespace cdinsert::command_line {

// A track's length as a back card prints it, rounded to the nearest second:
// "m:ss" ("0:07", "4:33"), or "h:mm:ss" from an hour ("1:02:07").
std::string trackTime(std::int64_t milliseconds);

}  // namespace cdinsert::command_line
