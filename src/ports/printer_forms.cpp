/*
 * Keeps one constant table of the ways to name a printer or output, and answers lookups in it by
 * port or by the ending of an output path. Results refer into the table itself, so they stay valid
 * for the whole run.
 */
#include "ports/printer_forms.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace cdinsert::ports {

namespace {

constexpr std::array kForms{
    PrinterForm{FormPort::kDevice, "/", "/dev/...", "a device path (the default: /dev/usb/lp0)",
                "that printer device", false, ""},
    PrinterForm{FormPort::kFile, "file:", "file:PATH", "file:PATH",
                "the raw printer stream written to PATH", false, kOtherOutputs},
    PrinterForm{FormPort::kSocket, "unix:", "unix:PATH", "unix:PATH",
                "a printer emulator on a Unix stream socket", false, ""},
    PrinterForm{FormPort::kPdf, "pdf:", "pdf:PATH", "pdf:PATH",
                "the insert rendered at true scale as a PDF", false, ".pdf"},
    PrinterForm{FormPort::kPng, "png:", "png:PATH", "png:PATH",
                "the insert rendered at true scale as a PNG (300 dpi)", false, ".png"},
    PrinterForm{FormPort::kCupsRaw, "cups:", "cups:QUEUE", "cups:QUEUE",
                "the raw stream as a job on a CUPS queue (cups: the default)", true, ""},
    PrinterForm{FormPort::kCupsPdf, "print:", "print:QUEUE", "print:QUEUE",
                "the PDF at 100 % on a CUPS printer (print: the default)", true, ""},
};

// Only `text` is lowered, so `tail` must be lower case already: "A.PDF" matches ".pdf". The size
// test comes first because stepping back further than `text` is long would leave it.
bool endsWithIgnoringCase(std::string_view text, std::string_view tail) {
  return text.size() >= tail.size() &&
         std::equal(
             tail.begin(), tail.end(), text.end() - static_cast<long>(tail.size()),
             [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
}

}  // namespace

std::span<const PrinterForm> printerForms() {
  return kForms;
}

// The search result is dereferenced unchecked, so each port asked for needs a row in kForms.
const PrinterForm& printerForm(FormPort port) {
  return *std::find_if(kForms.begin(), kForms.end(),
                       [port](const PrinterForm& form) { return form.port == port; });
}

const PrinterForm& outputForm(std::string_view path) {
  for (const PrinterForm& form : kForms) {
    // An empty ending would match every path, and kOtherOutputs marks the fallback row, so neither
    // is compared.
    if (!form.outputEnding.empty() && form.outputEnding != kOtherOutputs &&
        endsWithIgnoringCase(path, form.outputEnding))
      return form;
  }
  // Reached by "insert.prn", say, which gets the kFile row; one row must keep the marker.
  return *std::find_if(kForms.begin(), kForms.end(),
                       [](const PrinterForm& form) { return form.outputEnding == kOtherOutputs; });
}

}  // namespace cdinsert::ports
