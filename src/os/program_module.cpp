/*
 * Searches a list of folders in order and loads the first match, answering with a handle or a
 * reason. The failure text is built from that same list.
 */
#include "os/program_module.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>
#include <vector>

#include "os/system_paths.h"

namespace cdinsert::os {

namespace {

std::vector<std::filesystem::path> moduleFolders() {
  const auto folder = executableFolder();
  if (!folder) return {CDINSERT_MODULE_DIR};
  const std::filesystem::path self(*folder);
  // Normalised as text alone, so a step such as bin/../lib reads lib in the reason.
  return {self, (self / CDINSERT_MODULE_FROM_BIN).lexically_normal()};
}

std::string missingModule(const std::string& fileName, const std::string& what,
                          const std::vector<std::filesystem::path>& folders) {
  std::string where;
  for (const auto& folder : folders) where += (where.empty() ? "" : " or ") + folder.string();
  return "cannot load " + what + ": there is no " + fileName + " in " + where +
         "; make builds it beside the program, make install installs it";
}

}  // namespace

ProgramModule loadProgramModule(const std::string& fileName, const std::string& what) {
  const auto folders = moduleFolders();
  for (const auto& folder : folders) {
    std::error_code error;
    const std::filesystem::path path = folder / fileName;
    // The error_code overload does not throw: a folder that cannot be examined is skipped.
    if (!std::filesystem::exists(path, error)) continue;
    // A file that exists but fails to load ends the search.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    // Found but not loadable, e.g. for a library it needs: dlerror names it.
    if (!handle) return {nullptr, "", Outcome::failed("cannot load " + what + ": " + dlerror())};
    return {handle, path.native(), {}};
  }
  return {nullptr, "", Outcome::failed(missingModule(fileName, what, folders))};
}

void* moduleEntry(const ProgramModule& module, const char* name) {
  // With glibc a null handle is RTLD_DEFAULT, and dlsym would search the whole program instead.
  return module.handle ? dlsym(module.handle, name) : nullptr;
}

}  // namespace cdinsert::os
