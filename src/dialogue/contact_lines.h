#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace cdinsert {

// The lines of the closing screen that say what this program is, where its
// documentation is and how the printer is chosen. `printerForms` names the
// accepted forms of the printer setting as a phrase ("a device path, file:PATH
// or unix:PATH"); main has it from the ports, which the dialogue does not
// know. Five lines of at most 80 columns while the phrase fits.
std::vector<std::string> contactLines(std::string_view printerForms);

}  // namespace cdinsert
