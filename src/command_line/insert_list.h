#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "command_line/arguments.h"
#include "command_line/insert_text.h"

namespace cdinsert::command_line {

// The inserts a command line asks for, all checked before any is printed:
// either every insert, or the problems (one line each, without the program's
// name), and then nothing is printed.
struct InsertList {
  std::vector<InsertText> inserts;
  std::vector<std::string> problems;
};

// The one insert of --title and --line.
InsertList insertsFromOptions(const InsertOptions& options);

// One insert per record of CSV text: title, line1, line2. A first record of
// exactly those names is a header; empty fields at the end of a record do
// not count; a byte order mark at the start is skipped. `source` names the
// file in messages.
InsertList insertsFromCsv(std::string_view text, std::string_view source);

// The whole of a file, "-" for standard input; a problem when it cannot be
// read or is larger than an insert list can sensibly be (16 MiB).
struct FileText {
  std::string text;
  std::string problem;
};
FileText readWholeFile(const std::string& path);

}  // namespace cdinsert::command_line
