// LeakSanitizer's options for each of the programs, linked into cdinsert and
// cdinsert-render; built empty without the sanitizer. Standard error is the
// user's, and the renderer's report to cdinsert: no summary of suppressions
// there.
#include "os/leak_checked.h"

#ifdef CDINSERT_LEAK_CHECKED
extern "C" const char* __lsan_default_options() {
  return "print_suppressions=0";
}
#endif
