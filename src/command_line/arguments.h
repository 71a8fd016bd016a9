#pragma once
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace cdinsert::command_line {

// What the insert options ask for. The texts are as given (UTF-8, not yet
// checked).
struct InsertOptions {
  bool draft = false;
  std::optional<std::string> title;
  std::vector<std::string> lines;
  std::optional<std::string> from;     // a CSV file; "-" for standard input
  std::optional<std::string> printer;  // any form of CDINSERT_PRINTER
  std::optional<std::string> output;   // -o FILE; "-" for standard output
};

struct ParsedArguments {
  InsertOptions options;
  std::string problem;  // what was wrong, e.g. "unknown option '-h'"; "" when nothing
};

// Reads the insert options: `--name VALUE` or `--name=VALUE`, `-o FILE`.
ParsedArguments parseArguments(std::span<const std::string_view> arguments);

}  // namespace cdinsert::command_line
