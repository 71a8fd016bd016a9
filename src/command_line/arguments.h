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
  bool preview = false;  // the card drawn as text on standard output, not printed
  bool front = false;    // each insert's front card after its tray card
  bool times = false;    // each track's length at the end of its row
  std::optional<std::string> title;
  std::vector<std::string> lines;
  std::optional<std::string> from;            // a CSV file; "-" for standard input
  std::vector<std::string> tracks;            // track lists, one disc each (a folder may hold more)
  std::optional<std::string> encoding;        // the --from or --tracks file's, when not UTF-8
  std::optional<std::string> frontTitle;      // the front card's title, for every insert
  std::optional<std::string> frontPerformer;  // the front card's performer, for every insert
  std::optional<std::string> printer;         // any form of CDINSERT_PRINTER
  std::optional<std::string> output;          // -o FILE; "-" for standard output
};

// What the command line asks the program to do.
enum class Action { kDialogue, kHelp, kVersion, kPrinters, kInsert };

struct ParsedArguments {
  Action action = Action::kDialogue;
  InsertOptions options;
  std::string problem;  // what was wrong, e.g. "unknown option '-h'"; "" when nothing
};

// Reads the options in the GNU way: `--name VALUE` or `--name=VALUE`, `-o
// FILE`; `--` ends the options (the program takes no operand, so anything
// after it is unexpected); a flag given twice counts once; `--help` or
// `--version` anywhere wins over the rest, problems included. No argument,
// or `--` alone, is the dialogue.
ParsedArguments parseArguments(std::span<const std::string_view> arguments);

}  // namespace cdinsert::command_line
