/*
 * Turns the printer setting into a port by trying one form after another. portFor() yields null
 * when no form fits, and choosePrinterPort() turns that into the error line, so a caller gets
 * either a port or a message.
 */
#include "platform/ports/printer_ports.h"

#include <cstdlib>
#include <optional>
#include <string_view>

#include "platform/ports/cups_port.h"
#include "platform/ports/device_port.h"
#include "platform/ports/file_port.h"
#include "platform/ports/port_text.h"
#include "platform/ports/render_port.h"
#include "platform/ports/socket_port.h"

namespace cdinsert::platform {

namespace {

constexpr std::size_t kSettingShown = 80;

// The path after `prefix`, or nothing when the setting has another form.
std::optional<std::string> pathAfter(std::string_view setting, std::string_view prefix) {
  // A bare prefix is refused as well: "file:" gives nothing, "file:a" gives "a".
  if (!setting.starts_with(prefix) || setting.size() == prefix.size()) return std::nullopt;
  return std::string(setting.substr(prefix.size()));
}

// The queue after `prefix`, which may be empty (the default destination).
std::optional<std::string> queueAfter(std::string_view setting, std::string_view prefix) {
  if (!setting.starts_with(prefix)) return std::nullopt;
  return std::string(setting.substr(prefix.size()));
}

// Only the PDF form needs a renderer, so the raw form skips the search and passes an empty path.
std::unique_ptr<SystemPrinterPort> cupsPort(CupsDocument document, const std::string& queue) {
  return std::make_unique<CupsPort>(document, queue,
                                    document == CupsDocument::kPdf ? findRenderer() : "",
                                    cupsWatchDeadline(std::getenv("CDINSERT_CUPS_DEADLINE")));
}

std::unique_ptr<SystemPrinterPort> portFor(std::string_view setting) {
  // This test has to come first, because front() on an empty view is undefined.
  if (setting.empty()) return std::make_unique<DevicePort>(defaultPrinterDevices());
  // A leading slash means a device whatever the path leads to; a path meant as a plain output file
  // needs "file:" before it.
  if (setting.front() == '/')
    return std::make_unique<DevicePort>(std::vector<std::string>{std::string(setting)});
  if (auto path = pathAfter(setting, "file:")) return std::make_unique<FilePort>(*path);
  if (auto path = pathAfter(setting, "unix:")) return std::make_unique<SocketPort>(*path);
  if (auto path = pathAfter(setting, "pdf:"))
    return std::make_unique<RenderPort>(RenderFormat::kPdf, *path, findRenderer());
  if (auto path = pathAfter(setting, "png:"))
    return std::make_unique<RenderPort>(RenderFormat::kPng, *path, findRenderer());
  if (auto queue = queueAfter(setting, "cups:")) return cupsPort(CupsDocument::kRaw, *queue);
  if (auto queue = queueAfter(setting, "print:")) return cupsPort(CupsDocument::kPdf, *queue);
  // A relative path without a prefix, such as "out.bin", ends up here.
  return nullptr;
}

}  // namespace

PortChoice choosePrinterPort(const char* setting) {
  // A string_view cannot be built from a null pointer, so an unset variable is treated as the
  // empty setting.
  const std::string_view text = setting ? setting : "";
  PortChoice choice{portFor(text), ""};
  if (!choice.port)
    choice.error = "cdinsert: CDINSERT_PRINTER=\"" + printable(text, kSettingShown) +
                   "\" is not understood; use a device path (/dev/usb/lp0), file:PATH, "
                   "unix:PATH, pdf:PATH, png:PATH, cups:QUEUE or print:QUEUE";
  return choice;
}

}  // namespace cdinsert::platform
