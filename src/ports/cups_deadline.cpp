/*
 * Reads a deadline given in seconds, falling back to the default.
 */
#include "ports/cups_deadline.h"

#include <cmath>
#include <cstdlib>

namespace cdinsert::ports {

std::chrono::milliseconds cupsWatchDeadline(const char* setting) {
  if (!setting || !*setting) return kCupsWatchDeadline;
  char* end = nullptr;
  const double seconds = std::strtod(setting, &end);
  // The negated test also catches NaN. "2.5" gives 2500 ms; "2.5s" or more than a day gives the
  // default.
  if (*end != '\0' || !(seconds > 0) || seconds > 24 * 3600) return kCupsWatchDeadline;
  return std::chrono::milliseconds(std::lround(seconds * 1000));
}

}  // namespace cdinsert::ports
