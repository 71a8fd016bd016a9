#pragma once

// CDINSERT_LEAK_CHECKED is defined where the build runs under
// AddressSanitizer, and so under LeakSanitizer, in g++ and clang alike: the
// places that tell LeakSanitizer what to report test it.
#if defined(__SANITIZE_ADDRESS__)
#define CDINSERT_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CDINSERT_LEAK_CHECKED 1
#endif
#endif
