#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "os/outcome.h"
#include "ports/port_base.h"

namespace cdinsert::ports {

// The ports the forms of the CDINSERT_PRINTER setting make; the forms are
// the table of printer_forms.h, which the chooser and these texts read.

// A port made, or the setting refused: then `outcome` is a failure whose
// reason is the one line that says why.
struct PortChoice {
  std::unique_ptr<PortBase> port;
  os::Outcome outcome;
};

// Reads the CDINSERT_PRINTER setting (null or empty: the default device), or
// the value of the command-line `option` that stands for it.
// Opens nothing. A setting of no known form is refused with a line naming
// the setting, or the option and its value, and the accepted forms; a CUPS
// form, also when CDINSERT_CUPS_DEADLINE is set to anything but a number of
// seconds above 0 (at most a day).
PortChoice choosePrinterPort(const char* setting, std::string_view option = {});

// The port of `-o PATH`: the form whose file names end as PATH does (the
// virtual printer's .pdf and .png), else the raw stream to the file.
PortChoice chooseOutputPort(const std::string& path);

// The raw stream on the descriptor `fd` (`-o -`: standard output, not a
// terminal), each byte written as it comes.
std::unique_ptr<PortBase> standardOutputPort(int fd);

// The accepted forms as a phrase: "a device path (the default: /dev/usb/lp0),
// file:PATH, ... or png:PATH".
std::string printerFormNames();

// The lines of --help that list the forms, the default first, each
// "  FORM  what it prints to\n".
std::string printerFormsHelp();

}  // namespace cdinsert::ports
