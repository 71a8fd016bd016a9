#pragma once
#include "command_line/arguments.h"

namespace cdinsert::command_line {

// One command-line run: reads and checks every insert (nothing is printed
// when one is bad), chooses the port, prints them as one job and says on
// standard error what went wrong. Touches no terminal. Returns the exit
// status (exit_status.h).
int runCommandLine(const InsertOptions& options, const char* printerSetting);

}  // namespace cdinsert::command_line
