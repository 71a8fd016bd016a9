#pragma once
#include <string>

#include "os/outcome.h"

namespace cdinsert::os {

// The program's modules (shared objects holding the code that needs a large
// library), loaded with dlopen (RTLD_NOW, RTLD_LOCAL) on first use only, so
// that a run that does not need one never loads its library. A module is
// looked for beside the program's own executable (the build tree), then in
// the install folder, found from the executable so that an installed tree
// may move as a whole; when it is in neither, the reason names both and how
// to get it (make, make install). A loaded module stays loaded to the end.

struct ProgramModule {
  void* handle = nullptr;  // dlopen's, when `loaded` is done
  std::string path;        // where it was loaded from, likewise
  Outcome loaded;
};

// The module `fileName` ("cdinsert-cups.so"), called `what` in the reasons
// ("the CUPS module"): "cannot load the CUPS module: there is no ... in A or
// B; make builds it beside the program, make install installs it", or, when
// it is found but cannot be loaded, the loader's own reason.
ProgramModule loadProgramModule(const std::string& fileName, const std::string& what);

// The entry point `name` of a loaded module, or null when it has none.
void* moduleEntry(const ProgramModule& module, const char* name);

}  // namespace cdinsert::os
