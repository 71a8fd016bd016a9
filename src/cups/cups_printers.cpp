/*
 * Fetches the scheduler's destinations in one request, gathers the answer's flat attribute list
 * into one record per printer, and prints a line for each. The default destination is looked up
 * only after that answer is in, over the same connection, and does no more than mark a line. A
 * failed connection and a refused listing leave by one shared error path.
 */
#include "cups/cups_printers.h"

#include <string>
#include <string_view>
#include <vector>

#include "cups/cups_connection.h"
#include "cups/queue_routes.h"
#include "os/message_text.h"
#include "ports/port_base.h"
#include "ports/printer_forms.h"

namespace cdinsert::cups {

namespace {

constexpr std::size_t kNameShown = 127;

// One destination as the scheduler describes it.
struct Destination {
  // An empty name means that no printer-name has been read yet, and such a record is dropped. The
  // other defaults stand for attributes left out of the answer: with only a name, a printer shows
  // as "idle, not accepting jobs".
  std::string name;
  int state = IPP_PSTATE_IDLE;
  bool accepting = false;
  QueueRoutes routes;
};

std::string stateText(const Destination& d) {
  std::string text = d.state == IPP_PSTATE_STOPPED      ? "stopped"
                     : d.state == IPP_PSTATE_PROCESSING ? "printing"
                                                        : "idle";
  if (!d.accepting) text += ", not accepting jobs";
  return text;
}

// The answer's printer groups, each ended by a separator or the answer's end.
std::vector<Destination> destinationsOf(ipp_t* response) {
  std::vector<Destination> found;
  Destination current;
  // Runs at every attribute outside a printer group, so also several times in a row. The reset
  // empties the name, which keeps a printer from being added twice or passing its values on to the
  // next.
  auto close = [&] {
    if (!current.name.empty()) found.push_back(current);
    current = Destination{};
  };
  for (ipp_attribute_t* a = ippFirstAttribute(response); a; a = ippNextAttribute(response)) {
    const char* name = ippGetName(a);
    if (!name || ippGetGroupTag(a) != IPP_TAG_PRINTER) {
      close();
      continue;
    }
    const std::string_view attribute = name;
    if (attribute == "printer-name")
      current.name = os::printable(ippGetString(a, 0, nullptr), kNameShown);
    if (attribute == "printer-state") current.state = ippGetInteger(a, 0);
    if (attribute == "printer-is-accepting-jobs") current.accepting = ippGetBoolean(a, 0);
    if (attribute == "printer-make-and-model") {
      const char* model = ippGetString(a, 0, nullptr);
      current.routes = routesFor(model ? model : "");
    }
  }
  close();
  return found;
}

// The user's default destination as libcups finds it (lpoptions -d,
// PRINTER, LPDEST, the scheduler's default); "" when there is none.
std::string defaultName(CupsConnection& connection) {
  cups_dest_t* dest = cupsGetNamedDest(connection.http(), nullptr, nullptr);
  if (!dest) return "";
  // Copied before the free below, which releases the string that dest->name points to.
  std::string name = dest->name;
  cupsFreeDests(1, dest);
  return name;
}

ipp_t* printersRequest() {
  // These are the attributes destinationsOf() reads. One read there but not asked for here may be
  // missing, and its field would keep its default.
  static const char* const kWanted[] = {"printer-name", "printer-state",
                                        "printer-is-accepting-jobs", "printer-make-and-model"};
  ipp_t* request = ippNewRequest(IPP_OP_CUPS_GET_PRINTERS);
  ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                std::size(kWanted), nullptr, kWanted);
  return request;
}

// The settings that print on `d`, each only where the queue takes it.
std::string settingsFor(const Destination& d) {
  const auto setting = [&d](ports::FormPort port) {
    return std::string(ports::printerForm(port).prefix) + d.name;
  };
  const std::string raw = setting(ports::FormPort::kCupsRaw);
  const std::string pdf = setting(ports::FormPort::kCupsPdf);
  if (d.routes.raw && d.routes.pdf) return raw + " or " + pdf;
  return d.routes.raw ? raw : pdf;
}

}  // namespace

int listCupsPrinters(std::FILE* out, std::FILE* errors) {
  CupsConnection connection(ports::kPortTimeOut);
  IppPtr response;
  os::Outcome asked = connection.open();
  if (asked.ok())
    asked = connection.send(printersRequest(), "/", CupsConnection::kNoDocument, response);
  // CUPS answers "not found" when it has no printers at all. That counts as an empty list: the
  // hint about lpadmin is printed and the exit status stays 0.
  const bool noPrinters =
      response && ippGetStatusCode(response.get()) == IPP_STATUS_ERROR_NOT_FOUND;
  // Without an answer, as when open() failed, the null test comes first and keeps the status from
  // being read.
  if (!response ||
      (!noPrinters && ippGetStatusCode(response.get()) > IPP_STATUS_OK_EVENTS_COMPLETE)) {
    // An answer that refuses the listing has its reason in the answer, not in the step.
    const std::string reason =
        response ? std::string("the CUPS scheduler refused the listing: ") + cupsLastErrorString()
                 : connection.reasonFor(asked);
    std::fprintf(errors, "cdinsert: %s\n", reason.c_str());
    return 1;
  }
  const std::vector<Destination> destinations =
      noPrinters ? std::vector<Destination>{} : destinationsOf(response.get());
  // The default lookup calls libcups directly rather than through send(), so its step is started
  // here. If it finds nothing, no line is marked.
  connection.startStep();
  const std::string chosen = defaultName(connection);
  for (const Destination& d : destinations) {
    std::fprintf(out, "%s%s: %s; CDINSERT_PRINTER=%s\n", d.name.c_str(),
                 d.name == chosen ? " (default)" : "", stateText(d).c_str(),
                 settingsFor(d).c_str());
  }
  if (destinations.empty())
    std::fputs("No CUPS destinations: add a queue with lpadmin (see the README).\n", out);
  // Output is buffered, so a failed write may show only at this flush.
  return std::fflush(out) == 0 ? 0 : 1;
}

}  // namespace cdinsert::cups
