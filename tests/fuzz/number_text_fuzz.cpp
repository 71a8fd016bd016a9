// parseNumberText and the first-field rule on arbitrary typed lines.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "console/number_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view line(reinterpret_cast<const char*>(data), size);
  const long double value = cdinsert::console::parseNumberText(line);
  // At most 18 digits times ten to the 306th: always finite.
  if (!std::isfinite(value) || std::fabs(value) >= 1e325L) std::abort();

  const std::string_view field = cdinsert::console::firstField(line);
  const bool inside =
      field.data() >= line.data() && field.data() + field.size() <= line.data() + line.size();
  if (!field.empty() && !inside) std::abort();
  if (!field.empty() && field.front() == ' ' &&
      line.find_first_not_of(' ') != std::string_view::npos &&
      line[line.find_first_not_of(' ')] != '"')
    std::abort();  // leading spaces are skipped unless quoted
  return 0;
}
