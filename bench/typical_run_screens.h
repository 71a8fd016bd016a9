#pragma once
#include <vector>

#include "console/screen.h"

namespace cdinsert::bench {

// The screens of a typical run, one for each refresh, as the console asked
// the terminal to show them: Near-Letter-Quality, a title in large type and
// two cover lines, each key typed on its own as a user types it, then the
// print job and the closing screen. The dialogue runs on in-memory stand-ins
// for the terminal, the keyboard, the clock and the printer.
const std::vector<console::Screen>& typicalRunScreens();

}  // namespace cdinsert::bench
