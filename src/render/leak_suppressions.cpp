// Built into cdinsert-render under LeakSanitizer only. Standard error is the
// renderer's report to cdinsert: no summary of suppressions there.
extern "C" const char* __lsan_default_options() {
  return "print_suppressions=0";
}
