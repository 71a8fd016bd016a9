#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

namespace cdinsert::errors {

// The error trap's words for an error number, e.g. "error 27 - Out of
// Paper... Is the printer ready?"; nothing for a number the trap has no
// line for (the printer's 24 and 57 among them). Both front ends tell a
// failure in these words.
std::optional<std::string_view> errorMessageLine(int16_t number);

}  // namespace cdinsert::errors
