/*
 * Rounds a length to whole seconds first and splits it afterwards, so that a carry reaches the
 * minutes and hours.
 */
#include "command_line/track_time.h"

#include <cstdio>

namespace cdinsert::command_line {

std::string trackTime(std::int64_t milliseconds) {
  // 3599500 becomes 3600 and prints as "1:00:00", not "59:60".
  const std::int64_t seconds = (milliseconds + 500) / 1000;
  char text[32];
  if (seconds < 3600)
    std::snprintf(text, sizeof text, "%lld:%02lld", static_cast<long long>(seconds / 60),
                  static_cast<long long>(seconds % 60));
  else
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                  static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
  return text;
}

}  // namespace cdinsert::command_line
