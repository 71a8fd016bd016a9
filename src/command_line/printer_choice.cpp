#include "command_line/printer_choice.h"

#include <unistd.h>
#include <string>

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

ports::PortChoice choosePort(const InsertOptions& options, const char* setting, int stdoutFd) {
  if (options.output) return outputPort(*options.output, stdoutFd);
  if (options.printer) return ports::choosePrinterPort(options.printer->c_str(), "--printer");
  return ports::choosePrinterPort(setting);
}

}  // namespace cdinsert::command_line
