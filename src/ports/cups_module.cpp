/*
 * Reaches the CUPS code through a module loaded at run time, at the first request for a CUPS port
 * or a printer list. Both requests share one load result. A failed load comes back as the port
 * choice's error or as a line on `errors`.
 */
#include "ports/cups_module.h"

#include <memory>

#include "cups_abi/module_entry.h"
#include "os/kept_temporary.h"
#include "os/program_module.h"

namespace cdinsert::ports {

namespace {

// The loaded module's entry points, or, when `loaded` failed, none.
struct CupsModule {
  cups_abi::MakePortEntry makePort = nullptr;
  cups_abi::ListPrintersEntry listPrinters = nullptr;
  os::Outcome loaded;
};

CupsModule notLoaded(std::string reason) {
  return {nullptr, nullptr, os::Outcome::failed(std::move(reason))};
}

CupsModule loadModule() {
  const os::ProgramModule loaded = os::loadProgramModule(cups_abi::kModuleName, "the CUPS module");
  if (!loaded.loaded.ok()) return notLoaded(loaded.loaded.reason());
  CupsModule module;
  module.makePort =
      reinterpret_cast<cups_abi::MakePortEntry>(os::moduleEntry(loaded, cups_abi::kMakePortSymbol));
  module.listPrinters = reinterpret_cast<cups_abi::ListPrintersEntry>(
      os::moduleEntry(loaded, cups_abi::kListPrintersSymbol));
  const auto keepNames = reinterpret_cast<cups_abi::KeepNamesEntry>(
      os::moduleEntry(loaded, cups_abi::kKeepNamesSymbol));
  // All three entry points must be found; with one absent, none is handed out.
  if (!module.makePort || !module.listPrinters || !keepNames)
    return notLoaded("the CUPS module " + loaded.path + " lacks its entry points");
  // Runs before the module is returned, so the names are handed over before a port can be made.
  keepNames(&os::keptNames());
  return module;
}

// Loaded once; it stays loaded, since the ports it makes run its code.
const CupsModule& cupsModule() {
  // A failure is kept too: later calls give the same reason without trying again.
  static const CupsModule module = loadModule();
  return module;
}

}  // namespace

PortChoice makeCupsPort(CupsDocument document, const std::string& queue,
                        const std::string& renderer, std::chrono::milliseconds deadline) {
  const CupsModule& module = cupsModule();
  if (!module.loaded.ok()) return {nullptr, module.loaded};
  // The unique_ptr takes ownership of the raw pointer. The deadline crosses as a millisecond
  // count, 60000 for kCupsWatchDeadline.
  return {
      std::unique_ptr<PortBase>(module.makePort(document == CupsDocument::kPdf ? 1 : 0,
                                                queue.c_str(), renderer.c_str(), deadline.count())),
      {}};
}

int listPrintersThroughModule(std::FILE* out, std::FILE* errors) {
  const CupsModule& module = cupsModule();
  if (!module.loaded.ok()) {
    std::fprintf(errors, "cdinsert: %s\n", module.loaded.reason().c_str());
    return 1;
  }
  return module.listPrinters(out, errors);
}

}  // namespace cdinsert::ports
