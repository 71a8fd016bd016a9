#include "command_line/printer_choice.h"

#include <unistd.h>
#include <algorithm>
#include <cctype>
#include <string>

namespace cdinsert::command_line {

namespace {

bool endsWithIgnoringCase(std::string_view text, std::string_view tail) {
  return text.size() >= tail.size() &&
         std::equal(
             tail.begin(), tail.end(), text.end() - static_cast<long>(tail.size()),
             [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
}

ports::PortChoice refused(std::string message) {
  return {nullptr, "cdinsert: " + std::move(message)};
}

ports::PortChoice outputPort(const std::string& path, int stdoutFd) {
  if (path.empty()) return refused("-o needs a file name");
  if (path == "-") {
    if (isatty(stdoutFd))
      return refused("-o -: standard output is a terminal; send it to a file or a pipe");
    return {ports::standardOutputPort(stdoutFd), ""};
  }
  const char* form = endsWithIgnoringCase(path, ".pdf")   ? "pdf:"
                     : endsWithIgnoringCase(path, ".png") ? "png:"
                                                          : "file:";
  return ports::choosePrinterPort((form + path).c_str());
}

}  // namespace

ports::PortChoice choosePort(const InsertOptions& options, const char* setting, int stdoutFd) {
  if (options.output) return outputPort(*options.output, stdoutFd);
  if (options.printer) return ports::choosePrinterPort(options.printer->c_str(), "--printer");
  return ports::choosePrinterPort(setting);
}

}  // namespace cdinsert::command_line
