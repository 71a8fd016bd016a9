/*
 * Judges a queue by its model text alone in routesFor and words the refusal in wrongRouteText,
 * which repeats no check and so holds true just for a document that QueueRoutes::takes turned
 * down.
 */
#include "cups/queue_routes.h"

#include <algorithm>
#include <cctype>

#include "os/message_text.h"
#include "ports/printer_forms.h"

namespace cdinsert::cups {

namespace {

constexpr std::size_t kModelShown = 127;
// How the scheduler describes a queue that has no driver.
constexpr std::string_view kRawModel = "Local Raw Printer";

bool containsIgnoringCase(std::string_view text, std::string_view part) {
  // tolower is undefined for negative values other than EOF, so bytes from 0x80 up need the cast
  // where char is signed.
  return std::search(text.begin(), text.end(), part.begin(), part.end(), [](char a, char b) {
           return std::tolower(static_cast<unsigned char>(a)) ==
                  std::tolower(static_cast<unsigned char>(b));
         }) != text.end();
}

}  // namespace

QueueRoutes routesFor(std::string_view makeAndModel) {
  const bool raw = makeAndModel == kRawModel;
  const bool escp =
      containsIgnoringCase(makeAndModel, "epson") || containsIgnoringCase(makeAndModel, "esc/p");
  // A raw queue gives {true, false}, an Epson driver {true, true} and a driver for another printer
  // {false, true}. One route is open in each case, so wrongRouteText has one to name.
  return {raw || escp, !raw};
}

std::string wrongRouteText(ports::CupsDocument document, const std::string& queue,
                           std::string_view makeAndModel) {
  // The setting that does print there.
  const auto works = [&queue](ports::FormPort port) {
    return "CDINSERT_PRINTER=" + std::string(ports::printerForm(port).prefix) + queue +
           " prints on it";
  };
  if (document == ports::CupsDocument::kPdf)
    return "queue " + queue +
           " is a raw queue, which would hand the PDF to the printer as it is: " +
           works(ports::FormPort::kCupsRaw);
  return "queue " + queue + " has a driver for " + os::printable(makeAndModel, kModelShown) +
         ", not an ESC/P printer, which would not print the raw ESC/P stream: " +
         works(ports::FormPort::kCupsPdf);
}

}  // namespace cdinsert::cups
