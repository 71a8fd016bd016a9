#pragma once
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "paper/paper_sizes.h"

namespace cdinsert::render {

enum class Format { kPdf, kPng };

struct Options {
  Format format = Format::kPdf;
  std::string output;                   // empty: standard output
  std::string input;                    // empty: standard input
  int completeFd = -1;                  // >= 0: a byte there confirms the stream is whole,
                                        // and the last file is named there
  const paper::Paper* paper = nullptr;  // null: the locale's
};

struct Command {
  bool help = false;
  bool version = false;
  Options options;
};

// A command line that cannot be followed; the message says why.
struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Reads the arguments after the program's name:
// [--pdf|--png] [-o OUT] [--paper A4|Letter] [--complete-fd N] [FILE], or
// --help, or --version. Throws UsageError.
Command parseCommandLine(const std::vector<std::string_view>& args);

extern const char* const kHelpText;
// "cdinsert-render VERSION" and its line end.
extern const char* const kVersionText;

}  // namespace cdinsert::render
