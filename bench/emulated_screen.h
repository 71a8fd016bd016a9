#pragma once
#include <string>

#include "console/screen.h"
#include "support/virtual_terminal.h"

namespace cdinsert::bench {

// Empty when the emulated terminal shows `screen` exactly (every cell, the
// cursor's place, visibility and shape); otherwise the first difference. Two
// ways of drawing are compared only when both draw the same screens.
std::string differenceFrom(const test::VirtualTerminal& shown, const console::Screen& screen);

}  // namespace cdinsert::bench
