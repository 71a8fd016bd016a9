#pragma once
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "support/child_process.h"

namespace cdinsert::test {

struct CapturedRun {
  std::optional<int> status;  // the wait status; none when killed at the deadline
  std::string out;
  std::string err;
  long peakKilobytes = 0;  // the program's largest resident set, once it has ended
};

// Runs a program without a terminal: standard input from /dev/null, standard
// output and standard error into pipes.
CapturedRun runWithoutTerminal(const std::vector<std::string>& argv,
                               const std::vector<std::string>& env = {},
                               std::chrono::milliseconds timeout = kDeadline);

}  // namespace cdinsert::test
