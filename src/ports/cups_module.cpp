#include "ports/cups_module.h"

#include <dlfcn.h>

#include <filesystem>
#include <memory>

#include "os/system_paths.h"
#include "ports/cups_module_entry.h"

namespace cdinsert::ports {

namespace {

// The loaded module's entry points, or why there are none.
struct CupsModule {
  CupsMakePortEntry makePort = nullptr;
  CupsListPrintersEntry listPrinters = nullptr;
  std::string error;
};

// Beside the executable when it is there (the build tree), else in the
// install folder, found from the executable so that an installed tree may
// move as a whole.
std::string modulePath() {
  const auto folder = os::executableFolder();
  if (!folder) return std::string(CDINSERT_MODULE_DIR) + "/" + kCupsModuleName;
  const std::filesystem::path self(*folder);
  std::error_code error;
  const auto beside = self / kCupsModuleName;
  if (std::filesystem::exists(beside, error)) return beside.string();
  return (self / CDINSERT_MODULE_FROM_BIN / kCupsModuleName).lexically_normal();
}

CupsModule loadModule() {
  const std::string path = modulePath();
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) return {nullptr, nullptr, "cannot load the CUPS module: " + std::string(dlerror())};
  CupsModule module;
  module.makePort = reinterpret_cast<CupsMakePortEntry>(dlsym(handle, kCupsMakePortSymbol));
  module.listPrinters =
      reinterpret_cast<CupsListPrintersEntry>(dlsym(handle, kCupsListPrintersSymbol));
  const auto keepNames = reinterpret_cast<CupsKeepNamesEntry>(dlsym(handle, kCupsKeepNamesSymbol));
  if (!module.makePort || !module.listPrinters || !keepNames)
    module.error = "the CUPS module " + path + " lacks its entry points";
  else
    keepNames(&os::keptNames());
  return module;
}

// Loaded once; it stays loaded, since the ports it makes run its code.
const CupsModule& cupsModule() {
  static const CupsModule module = loadModule();
  return module;
}

}  // namespace

PortChoice makeCupsPort(CupsDocument document, const std::string& queue,
                        const std::string& renderer, std::chrono::milliseconds deadline) {
  const CupsModule& module = cupsModule();
  if (!module.error.empty()) return {nullptr, module.error};
  return {
      std::unique_ptr<PortBase>(module.makePort(document == CupsDocument::kPdf ? 1 : 0,
                                                queue.c_str(), renderer.c_str(), deadline.count())),
      ""};
}

int listPrintersThroughModule(std::FILE* out, std::FILE* errors) {
  const CupsModule& module = cupsModule();
  if (!module.error.empty()) {
    std::fprintf(errors, "cdinsert: %s\n", module.error.c_str());
    return 1;
  }
  return module.listPrinters(out, errors);
}

}  // namespace cdinsert::ports
