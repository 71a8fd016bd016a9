/*
 * Turns the printer setting into a port, or into a text saying why there is none. One table of
 * prefixes drives this: the first row whose prefix fits gets the rest of the setting and makes the
 * port. The help and the list of accepted forms are built from the same rows, so a new row appears
 * in both. The row functions return a bare reason, and choosePrinterPort puts the setting in front
 * of it.
 */
#include "ports/printer_ports.h"

#include <array>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "os/message_text.h"
#include "ports/cups_module.h"
#include "ports/device_port.h"
#include "ports/stdout_port.h"
#include "ports/file_port.h"
#include "ports/render_port.h"
#include "ports/socket_port.h"

namespace cdinsert::ports {

namespace {

constexpr std::size_t kSettingShown = 80;
constexpr std::size_t kHelpColumn = 19;

// One form of the setting: what it starts with, how the texts name it, and
// the port it makes of the rest of the setting.
struct PrinterForm {
  std::string_view prefix;  // a device path starts with its "/", which stays part of it
  std::string_view usage;   // as --help shows it
  std::string_view named;   // as a list of the forms names it
  std::string_view help;    // what it prints to
  bool emptyAllowed;        // the prefix alone is a whole setting
  // A plain function pointer, so the lambdas in the table cannot capture anything; what they need
  // comes in through `rest`.
  PortChoice (*make)(std::string_view rest);
};

template <class Port, class... Arguments>
PortChoice made(Arguments&&... arguments) {
  return {std::make_unique<Port>(std::forward<Arguments>(arguments)...), ""};
}

PortChoice renderTo(RenderFormat format, std::string_view path) {
  // Only a bare "-" is refused here; "./-" passes as a path.
  if (path == "-") return {nullptr, "the virtual printer writes a file; name one"};
  return made<RenderPort>(format, std::string(path), findRenderer());
}

constexpr double kLongestCupsDeadline = 24 * 3600;

// The CUPS watch deadline: CDINSERT_CUPS_DEADLINE in seconds, when it is set,
// else kCupsWatchDeadline; nothing for a setting that is no such number.
std::optional<std::chrono::milliseconds> cupsWatchDeadline(const char* setting) {
  // Past this line the setting has text, so a refusal always comes with a setting that cupsQueue
  // can quote.
  if (setting == nullptr || *setting == '\0') return kCupsWatchDeadline;
  char* end = nullptr;
  const double seconds = std::strtod(setting, &end);
  // Text after the number is refused, as in "60s", where `end` stops at the "s". Writing !(seconds
  // > 0) also refuses NaN, which seconds <= 0 would let through, and infinity fails the upper
  // limit. Both must be gone before the rounding below.
  if (*end != '\0' || !(seconds > 0) || seconds > kLongestCupsDeadline) return std::nullopt;
  const std::chrono::milliseconds deadline(std::lround(seconds * 1000));
  // A tiny positive number can round to nothing: 0.0004 s gives 0 ms and is refused, while 0.0006
  // s gives 1 ms.
  if (deadline.count() == 0) return std::nullopt;
  return deadline;
}

// An empty queue is the user's default destination.
PortChoice cupsQueue(CupsDocument document, std::string_view queue) {
  // Checked before makeCupsPort is called, so a bad deadline is reported even where the CUPS
  // module could not be loaded.
  const char* setting = std::getenv("CDINSERT_CUPS_DEADLINE");
  const auto deadline = cupsWatchDeadline(setting);
  if (!deadline)
    return {nullptr, "CDINSERT_CUPS_DEADLINE=\"" + os::printable(setting, kSettingShown) +
                         "\" is not a number of seconds above 0 and at most a day (e.g. 60)"};
  // The raw stream needs no renderer, so none is looked for and an empty name is passed.
  return makeCupsPort(document, std::string(queue),
                      document == CupsDocument::kPdf ? findRenderer() : "", *deadline);
}

constexpr std::array kForms{
    PrinterForm{"/", "/dev/...", "a device path (the default: /dev/usb/lp0)", "that printer device",
                false,
                [](std::string_view rest) {
                  // The prefix has been cut off, so "/dev/lp1" arrives as "dev/lp1" and gets its
                  // slash back. A list of one makes the port keep this name instead of "default".
                  return made<DevicePort>(std::vector<std::string>{"/" + std::string(rest)});
                }},
    PrinterForm{"file:", "file:PATH", "file:PATH", "the raw printer stream written to PATH", false,
                [](std::string_view rest) { return made<FilePort>(std::string(rest)); }},
    PrinterForm{"unix:", "unix:PATH", "unix:PATH", "a printer emulator on a Unix stream socket",
                false, [](std::string_view rest) { return made<SocketPort>(std::string(rest)); }},
    PrinterForm{"pdf:", "pdf:PATH", "pdf:PATH", "the insert rendered at true scale as a PDF", false,
                [](std::string_view rest) { return renderTo(RenderFormat::kPdf, rest); }},
    PrinterForm{"png:", "png:PATH", "png:PATH",
                "the insert rendered at true scale as a PNG (300 dpi)", false,
                [](std::string_view rest) { return renderTo(RenderFormat::kPng, rest); }},
    PrinterForm{"cups:", "cups:QUEUE", "cups:QUEUE",
                "the raw stream as a job on a CUPS queue (cups: the default)", true,
                [](std::string_view rest) { return cupsQueue(CupsDocument::kRaw, rest); }},
    PrinterForm{"print:", "print:QUEUE", "print:QUEUE",
                "the PDF at 100 % on a CUPS printer (print: the default)", true,
                [](std::string_view rest) { return cupsQueue(CupsDocument::kPdf, rest); }},
};

std::string helpLine(std::string_view usage, std::string_view help) {
  std::string line = "  " + std::string(usage);
  // Pads to the help column, but leaves at least one space after a long usage: "  pdf:PATH" grows
  // from 10 characters to 19, while a line of 19 would grow to 20.
  line.resize(std::max(kHelpColumn, line.size() + 1), ' ');
  return line + std::string(help) + "\n";
}

}  // namespace

PortChoice choosePrinterPort(const char* setting, std::string_view option) {
  const std::string_view text = setting ? setting : "";
  if (text.empty()) return made<DevicePort>(defaultPrinterDevices());
  const std::string shown =
      option.empty() ? "CDINSERT_PRINTER=\"" + os::printable(text, kSettingShown) + "\""
                     : std::string(option) + " '" + os::printable(text, kSettingShown) + "'";
  // No prefix here is the start of another, so the order of the rows matters only to the texts.
  for (const PrinterForm& form : kForms) {
    if (!text.starts_with(form.prefix)) continue;
    // "file:" alone ends as not understood, while "cups:" alone goes on with an empty queue.
    if (text.size() == form.prefix.size() && !form.emptyAllowed) break;
    PortChoice choice = form.make(text.substr(form.prefix.size()));
    // A missing port is the sign of failure; the row's reason then follows the setting as the user
    // gave it.
    if (!choice.port) choice.error = "cdinsert: " + shown + ": " + choice.error;
    return choice;
  }
  return {nullptr, "cdinsert: " + shown + " is not understood; use " + printerFormNames()};
}

std::unique_ptr<PortBase> standardOutputPort(int fd) {
  return std::make_unique<StdoutPort>(fd);
}

std::string printerFormNames() {
  std::string names;
  for (std::size_t i = 0; i < kForms.size(); ++i) {
    // Commas between the names, and " or " only before the last: "..., cups:QUEUE or print:QUEUE".
    if (i > 0) names += i + 1 == kForms.size() ? " or " : ", ";
    names += kForms[i].named;
  }
  return names;
}

std::string printerFormsHelp() {
  std::string devices;
  // Gives "/dev/usb/lp0, else /dev/lp0", the order in which DevicePort tries them.
  for (const std::string& device : defaultPrinterDevices())
    devices += (devices.empty() ? "" : ", else ") + device;
  std::string lines = helpLine("unset or empty", devices);
  for (const PrinterForm& form : kForms) lines += helpLine(form.usage, form.help);
  return lines;
}

}  // namespace cdinsert::ports
