/*
 * Checks how a length in milliseconds is written as minutes and seconds, with hours from an hour
 * up.
 */
#include "command_line/track_time.h"

#include <gtest/gtest.h>

namespace cdinsert::command_line {
namespace {

// Rounding to whole seconds, halves up, comes before the split: 59,500 ms is 60 s and so "1:00",
// never "0:60".
TEST(TrackTime, MinutesAndSecondsOrHoursFromAnHour) {
  const struct {
    std::int64_t milliseconds;
    std::string time;
  } cases[] = {
      {0, "0:00"},
      {499, "0:00"},
      {500, "0:01"},
      {59'499, "0:59"},
      {59'500, "1:00"},
      {273'160, "4:33"},
      {3'599'499, "59:59"},
      {3'599'500, "1:00:00"},
      {3'727'000, "1:02:07"},
      {36'000'000, "10:00:00"},
  };
  for (const auto& c : cases) EXPECT_EQ(trackTime(c.milliseconds), c.time) << c.milliseconds;
}

}  // namespace
}  // namespace cdinsert::command_line
