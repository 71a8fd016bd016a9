#pragma once
#include "command_line/arguments.h"
#include "ports/printer_ports.h"

namespace cdinsert::command_line {

// The port of a command-line run: -o FILE (FILE.pdf and FILE.png through
// the virtual printer, any other FILE the raw stream, "-" the raw stream on
// `stdoutFd`, which must not be a terminal), else --printer, else the
// CDINSERT_PRINTER `setting`. Opens nothing.
ports::PortChoice choosePort(const InsertOptions& options, const char* setting, int stdoutFd);

// The file the port of choosePort writes (-o FILE, or a file:, pdf: or png:
// setting), or "" for a port that writes no file of its own.
std::string outputFileOf(const InsertOptions& options, const char* setting);

}  // namespace cdinsert::command_line
