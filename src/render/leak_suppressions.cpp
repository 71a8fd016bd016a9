// Built into cdinsert-render under LeakSanitizer only. p11-kit, which libqpdf
// brings in through GnuTLS, keeps a locale made by its start-up code with
// newlocale (glibc allocates its name with argz_add_sep) until the process
// ends; with the usual fast unwinding only the glibc frame shows.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libp11-kit.so\n"
         "leak:__argz_add_sep\n";
}

// Standard error is the renderer's report to cdinsert: no summary there.
extern "C" const char* __lsan_default_options() {
  return "print_suppressions=0";
}
