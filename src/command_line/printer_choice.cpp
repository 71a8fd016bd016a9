/*
 * Picks the port of a run and, separately, names the file it writes, both weighing the output
 * option first, then the printer option, then the setting, so the two orders must change together.
 */
#include "command_line/printer_choice.h"

#include <unistd.h>
#include <string>

#include "ports/printer_forms.h"

namespace cdinsert::command_line {

namespace {

ports::PortChoice refused(std::string message) {
  return {nullptr, os::Outcome::failed("cdinsert: " + std::move(message))};
}

ports::PortChoice outputPort(const std::string& path, int stdoutFd) {
  if (path.empty()) return refused("-o needs a file name");
  if (path == "-") {
    if (isatty(stdoutFd))
      return refused("-o -: standard output is a terminal; send it to a file or a pipe");
    return {ports::standardOutputPort(stdoutFd), {}};
  }
  return ports::chooseOutputPort(path);
}

}  // namespace

std::string outputFileOf(const InsertOptions& options, const char* setting) {
  if (options.output) {
    const std::string& path = *options.output;
    return path == "-" ? "" : path;
  }
  // A null `setting` becomes "" here, since a std::string may not be built from a null pointer.
  const std::string chosen = options.printer ? *options.printer : setting ? setting : "";
  for (const ports::FormPort port :
       {ports::FormPort::kFile, ports::FormPort::kPdf, ports::FormPort::kPng}) {
    const std::string_view prefix = ports::printerForm(port).prefix;
    // With the prefix "pdf:", the choice "pdf:a.pdf" gives "a.pdf".
    if (chosen.starts_with(prefix)) return std::string(chosen.substr(prefix.size()));
  }
  return "";
}

ports::PortChoice choosePort(const InsertOptions& options, const char* setting, int stdoutFd) {
  if (options.output) return outputPort(*options.output, stdoutFd);
  if (options.printer) return ports::choosePrinterPort(options.printer->c_str(), "--printer");
  // Unlike in outputFileOf, a null `setting` is passed on as it is.
  return ports::choosePrinterPort(setting);
}

}  // namespace cdinsert::command_line
