#pragma once

namespace cdinsert::os {

// Holds each of the standard descriptors 0, 1 and 2 that is closed on
// /dev/null, opened the other way round (standard input for writing only,
// the outputs for reading only): no descriptor the program opens later (a
// pipe, a file, a socket) takes their number, and a read or write meant for
// one still fails at once with the reason a closed one gives (EBADF). For
// the very start of a program, before anything is opened.
void holdClosedStandardDescriptors();

}  // namespace cdinsert::os
