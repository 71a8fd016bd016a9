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

// The setting that -o FILE stands for.
std::string outputSetting(const std::string& path) {
  const char* form = endsWithIgnoringCase(path, ".pdf")   ? "pdf:"
                     : endsWithIgnoringCase(path, ".png") ? "png:"
                                                          : "file:";
  return form + path;
}

ports::PortChoice outputPort(const std::string& path, int stdoutFd) {
  if (path.empty()) return refused("-o needs a file name");
  if (path == "-") {
    if (isatty(stdoutFd))
      return refused("-o -: standard output is a terminal; send it to a file or a pipe");
    return {ports::standardOutputPort(stdoutFd), ""};
  }
  return ports::choosePrinterPort(outputSetting(path).c_str());
}

}  // namespace

std::string outputFileOf(const InsertOptions& options, const char* setting) {
  std::string chosen;
  if (options.output) {
    if (*options.output == "-" || options.output->empty()) return "";
    chosen = outputSetting(*options.output);
  } else if (options.printer) {
    chosen = *options.printer;
  } else if (setting) {
    chosen = setting;
  }
  for (const std::string_view form : {"file:", "pdf:", "png:"})
    if (chosen.starts_with(form)) return chosen.substr(form.size());
  return "";
}

ports::PortChoice choosePort(const InsertOptions& options, const char* setting, int stdoutFd) {
  if (options.output) return outputPort(*options.output, stdoutFd);
  if (options.printer) return ports::choosePrinterPort(options.printer->c_str(), "--printer");
  return ports::choosePrinterPort(setting);
}

}  // namespace cdinsert::command_line
