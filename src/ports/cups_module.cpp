#include "ports/cups_module.h"

#include <dlfcn.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "cups_abi/module_entry.h"
#include "os/kept_temporary.h"
#include "os/system_paths.h"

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

// The folders the module is looked for in: beside the executable (the
// build tree), then the install folder, found from the executable so that an
// installed tree may move as a whole.
std::vector<std::filesystem::path> moduleFolders() {
  const auto folder = os::executableFolder();
  if (!folder) return {CDINSERT_MODULE_DIR};
  const std::filesystem::path self(*folder);
  return {self, (self / CDINSERT_MODULE_FROM_BIN).lexically_normal()};
}

// Where the module was not found, and how to get it.
std::string missingModule(const std::vector<std::filesystem::path>& folders) {
  std::string where;
  for (const auto& folder : folders) where += (where.empty() ? "" : " or ") + folder.string();
  return std::string("cannot load the CUPS module: there is no ") + cups_abi::kModuleName + " in " +
         where + "; make builds it beside the program, make install installs it";
}

CupsModule loadModule() {
  const auto folders = moduleFolders();
  std::string path;
  for (const auto& folder : folders) {
    std::error_code error;
    if (std::filesystem::exists(folder / cups_abi::kModuleName, error)) {
      path = folder / cups_abi::kModuleName;
      break;
    }
  }
  if (path.empty()) return notLoaded(missingModule(folders));
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  // Found but not loadable, e.g. for a library it needs: dlerror names it.
  if (!handle) return notLoaded("cannot load the CUPS module: " + std::string(dlerror()));
  CupsModule module;
  module.makePort =
      reinterpret_cast<cups_abi::MakePortEntry>(dlsym(handle, cups_abi::kMakePortSymbol));
  module.listPrinters =
      reinterpret_cast<cups_abi::ListPrintersEntry>(dlsym(handle, cups_abi::kListPrintersSymbol));
  const auto keepNames =
      reinterpret_cast<cups_abi::KeepNamesEntry>(dlsym(handle, cups_abi::kKeepNamesSymbol));
  if (!module.makePort || !module.listPrinters || !keepNames)
    return notLoaded("the CUPS module " + path + " lacks its entry points");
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
  if (!module.loaded.ok()) return {nullptr, module.loaded};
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
