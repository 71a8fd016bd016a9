/*
 * Prints by explicit length, since a string_view need not end in a NUL.
 */
#include "command_line/report_line.h"

#include <cstdio>

namespace cdinsert {

void reportLine(std::string_view line) {
  if (line.empty()) return;
  std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

}  // namespace cdinsert
