#pragma once
#include <span>
#include <string_view>

namespace cdinsert::ports {

// The forms of the CDINSERT_PRINTER setting, in one table: what each starts
// with, how the texts name it, the port it makes, and the file names that
// `-o` sends to it. The chooser, the ports' names, --help, the usage error
// and the closing screen all read it; a new port is one more row.

// The port a form makes.
enum class FormPort { kDevice, kFile, kSocket, kPdf, kPng, kCupsRaw, kCupsPdf };

struct PrinterForm {
  FormPort port;
  std::string_view prefix;  // a device path starts with its "/", which stays part of it
  std::string_view usage;   // as --help shows it
  std::string_view named;   // as a list of the forms names it
  std::string_view help;    // what it prints to
  bool emptyAllowed;        // the prefix alone is a whole setting
  // The ending (in any case) of the names `-o` sends to this form, "" for
  // none; the form with kOtherOutputs takes every other name.
  std::string_view outputEnding;
};

inline constexpr std::string_view kOtherOutputs = "*";

// Every form, in the order the texts list them.
std::span<const PrinterForm> printerForms();
const PrinterForm& printerForm(FormPort port);
// The form that `-o PATH` stands for.
const PrinterForm& outputForm(std::string_view path);

}  // namespace cdinsert::ports
