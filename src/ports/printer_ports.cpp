/*
 * Turns a printer setting into a port by matching it against the rows of printerForms(): the first
 * row whose prefix starts the text decides, and make() builds the port from what follows that
 * prefix. The result travels back as a PortChoice, and one without a port has the setting, as the
 * user gave it, added to its reason. An output path goes the same way once its form's prefix is
 * put before it. The help and error texts walk the same rows.
 */
#include "ports/printer_ports.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "os/message_text.h"
#include "ports/cups_module.h"
#include "ports/device_port.h"
#include "ports/file_port.h"
#include "ports/printer_forms.h"
#include "ports/render_port.h"
#include "ports/socket_port.h"
#include "ports/stdout_port.h"

namespace cdinsert::ports {

namespace {

constexpr std::size_t kSettingShown = 80;
constexpr std::size_t kHelpColumn = 19;

template <class Port, class... Arguments>
PortChoice made(Arguments&&... arguments) {
  return {std::make_unique<Port>(std::forward<Arguments>(arguments)...), {}};
}

PortChoice refused(std::string reason) {
  return {nullptr, os::Outcome::failed(std::move(reason))};
}

PortChoice renderTo(RenderFormat format, std::string_view path) {
  if (path == "-") return refused("the virtual printer writes a file; name one");
  return made<RenderPort>(format, std::string(path), findRenderer());
}

// In seconds, like the setting; exactly 86400 is still accepted.
constexpr double kLongestCupsDeadline = 24 * 3600;

// The CUPS watch deadline: CDINSERT_CUPS_DEADLINE in seconds, when it is set,
// else kCupsWatchDeadline; nothing for a setting that is no such number.
std::optional<std::chrono::milliseconds> cupsWatchDeadline(const char* setting) {
  if (setting == nullptr || *setting == '\0') return kCupsWatchDeadline;
  char* end = nullptr;
  const double seconds = std::strtod(setting, &end);
  // Text after the number is refused ("60s"), and so is NaN, which `seconds <= 0` would let
  // through. The upper bound also keeps infinity and huge values away from lround.
  if (*end != '\0' || !(seconds > 0) || seconds > kLongestCupsDeadline) return std::nullopt;
  const std::chrono::milliseconds deadline(std::lround(seconds * 1000));
  // A tiny number passes the check above yet rounds to nothing: 0.0004 s is 0.4 ms, which becomes
  // 0.
  if (deadline.count() == 0) return std::nullopt;
  return deadline;
}

// An empty queue is the user's default destination.
PortChoice cupsQueue(CupsDocument document, std::string_view queue) {
  const char* setting = std::getenv("CDINSERT_CUPS_DEADLINE");
  const auto deadline = cupsWatchDeadline(setting);
  // No deadline means the variable was set and not empty, so `setting` is not null in the text
  // below.
  if (!deadline)
    return refused("CDINSERT_CUPS_DEADLINE=\"" + os::printable(setting, kSettingShown) +
                   "\" is not a number of seconds above 0 and at most a day (e.g. 60)");
  return makeCupsPort(document, std::string(queue),
                      document == CupsDocument::kPdf ? findRenderer() : "", *deadline);
}

// The port a form makes of the rest of the setting.
PortChoice make(FormPort port, std::string_view rest) {
  switch (port) {
    case FormPort::kDevice:
      // The prefix match took the leading "/" off, so it is put back.
      return made<DevicePort>(std::vector<std::string>{"/" + std::string(rest)});
    case FormPort::kFile:
      return made<FilePort>(std::string(rest));
    case FormPort::kSocket:
      return made<SocketPort>(std::string(rest));
    case FormPort::kPdf:
      return renderTo(RenderFormat::kPdf, rest);
    case FormPort::kPng:
      return renderTo(RenderFormat::kPng, rest);
    case FormPort::kCupsRaw:
      return cupsQueue(CupsDocument::kRaw, rest);
    case FormPort::kCupsPdf:
      break;
  }
  return cupsQueue(CupsDocument::kPdf, rest);
}

std::string helpLine(std::string_view usage, std::string_view help) {
  std::string line = "  " + std::string(usage);
  // Pads to the column of the help texts but keeps at least one space: "unset or empty" makes 16
  // characters and grows to 19, a line of 25 grows to 26.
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
  for (const PrinterForm& form : printerForms()) {
    if (!text.starts_with(form.prefix)) continue;
    // A bare prefix that needs more ends the search, and the setting is refused below as not
    // understood.
    if (text.size() == form.prefix.size() && !form.emptyAllowed) break;
    PortChoice choice = make(form.port, text.substr(form.prefix.size()));
    if (!choice.port) choice.outcome = choice.outcome.within("cdinsert: " + shown);
    return choice;
  }
  return refused("cdinsert: " + shown + " is not understood; use " + printerFormNames());
}

PortChoice chooseOutputPort(const std::string& path) {
  const PrinterForm& form = outputForm(path);
  // With the prefix in front, a path that itself looks like a form is still taken as a file name.
  return choosePrinterPort((std::string(form.prefix) + path).c_str());
}

std::unique_ptr<PortBase> standardOutputPort(int fd) {
  return std::make_unique<StdoutPort>(fd);
}

std::string printerFormNames() {
  const auto forms = printerForms();
  std::string names;
  for (std::size_t i = 0; i < forms.size(); ++i) {
    // The last name is joined differently: three names give "a, b or c".
    if (i > 0) names += i + 1 == forms.size() ? " or " : ", ";
    names += forms[i].named;
  }
  return names;
}

std::string printerFormsHelp() {
  std::string devices;
  for (const std::string& device : defaultPrinterDevices())
    devices += (devices.empty() ? "" : ", else ") + device;
  std::string lines = helpLine("unset or empty", devices);
  for (const PrinterForm& form : printerForms()) lines += helpLine(form.usage, form.help);
  return lines;
}

}  // namespace cdinsert::ports
